import { tunnelCommand } from "./connection-texts";
import styles from "./TunnelHint.module.css";

interface TunnelHintProps {
  localTunnelPort: number;
}

// The studio does not open the port forward itself; the user does, as shown here.
export function TunnelHint({ localTunnelPort }: TunnelHintProps) {
  return (
    <div className={styles.hint}>
      <div>Tunnel vorher öffnen (PowerShell):</div>
      <div>
        <code className={styles.code}>{tunnelCommand(localTunnelPort)}</code>
      </div>
      <div>
        oder <code className={styles.code}>scripts/tunnel-beta.ps1</code>. Setzt voraus, dass Sorterra auf beta läuft.
      </div>
    </div>
  );
}

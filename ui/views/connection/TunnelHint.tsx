import { useEffect, useState } from "react";
import { tunnelHintFacts, type TunnelHintFacts } from "@client/settings";
import { tunnelCommand, tunnelScriptCommand } from "./connection-texts";
import styles from "./TunnelHint.module.css";

interface TunnelHintProps {
  localTunnelPort: number;
}

// The studio does not open the port forward itself; the user does, as shown here:
// with ssh in a terminal, or on Windows also with the script installed beside the
// program, whose path the host tells.
export function TunnelHint({ localTunnelPort }: TunnelHintProps) {
  const [facts, setFacts] = useState<TunnelHintFacts>();

  useEffect(() => {
    let alive = true;
    void tunnelHintFacts().then((answer) => {
      if (alive) setFacts(answer);
    });
    return () => {
      alive = false;
    };
  }, []);

  return (
    <div className={styles.hint}>
      <div>{facts?.platform === "windows" ? "Tunnel vorher öffnen (PowerShell):" : "Tunnel vorher öffnen (Terminal):"}</div>
      <div>
        <code className={styles.code}>{tunnelCommand(localTunnelPort)}</code>
      </div>
      {facts?.platform === "windows" ? (
        <div>
          oder <code className={styles.code}>{tunnelScriptCommand(facts.script, localTunnelPort)}</code>. Setzt voraus,
          dass Sorterra auf beta läuft.
        </div>
      ) : (
        <div>Setzt voraus, dass Sorterra auf beta läuft.</div>
      )}
    </div>
  );
}

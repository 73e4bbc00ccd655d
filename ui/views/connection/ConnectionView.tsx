import { useCallback, useEffect, useState } from "react";
import { defaultSettings, loadSettings, saveSettings, type ConnectionSettings, type PortMember } from "@client/settings";
import { ActionNotice } from "@ui/components/ActionNotice";
import { useAnnounce } from "@ui/components/announce-context";
import { failureMessage } from "@ui/components/failure-message";
import { ModeSelect } from "@ui/components/ModeSelect";
import { PortField } from "@ui/components/PortField";
import { TokenKeptNotice } from "@ui/components/TokenKeptNotice";
import { ConnectionTestResult } from "./ConnectionTestResult";
import styles from "./ConnectionView.module.css";
import { FieldBlock } from "./FieldBlock";
import { TunnelHint } from "./TunnelHint";
import { useConnectionTest } from "./use-connection-test";
import { useSavedMark } from "./use-saved-mark";

type Loading = { state: "loading" } | { state: "loaded"; record: ConnectionSettings } | { state: "failed"; reason: string };

const PORT_FIELDS: readonly { member: PortMember; label: string; id: string }[] = [
  { member: "localDirectPort", label: "Port für local", id: "connection-direct-port" },
  { member: "localTunnelPort", label: "Port für beta (SSH-Tunnel)", id: "connection-tunnel-port" },
];

// Every change is stored at once; the user stays signed in whatever is changed,
// even with an empty token. Nothing is stored before the stored record has been
// read: saving the defaults shown meanwhile would overwrite it.
export function ConnectionView() {
  const [loading, setLoading] = useState<Loading>({ state: "loading" });
  const [result, testConnection] = useConnectionTest();
  const [saved, markSaved] = useSavedMark();
  const announce = useAnnounce();
  const record = loading.state === "loaded" ? loading.record : defaultSettings();
  const editable = loading.state === "loaded";

  const load = useCallback(() => {
    let alive = true;
    setLoading({ state: "loading" });
    loadSettings().then(
      (loaded) => {
        if (alive) setLoading({ state: "loaded", record: loaded });
      },
      (reason: unknown) => {
        if (alive) setLoading({ state: "failed", reason: failureMessage(reason, "") });
      },
    );
    return () => {
      alive = false;
    };
  }, []);
  useEffect(load, [load]);

  async function change(next: ConnectionSettings) {
    setLoading({ state: "loaded", record: next });
    try {
      await saveSettings(next);
    } catch {
      return; // a failed save is not shown here; the mark just stays away
    }
    // Said when the mark appears, not at every keystroke that keeps it shown.
    if (!saved) announce("gespeichert");
    markSaved();
  }


  return (
    <div className={styles.column}>
      <h1 className={styles.title}>Verbindung</h1>
      <p className={styles.subtitle}>
        Wohin spricht das Studio? <b>local</b> = lokaler Sorterra-Container. <b>beta</b> = über SSH-Tunnel zum
        Server.
      </p>
      <TokenKeptNotice />

      {loading.state === "failed" && (
        <ActionNotice
          heading="Die Einstellungen konnten nicht geladen werden."
          detail={(loading.reason !== "" ? loading.reason + " " : "") + "Solange sie nicht gelesen sind, wird hier nichts gespeichert."}
          actions={[{ label: "Erneut laden", onClick: load }]}
        />
      )}

      <FieldBlock label="Modus" htmlFor="connection-mode">
        <ModeSelect
          id="connection-mode"
          className={styles.field}
          record={record}
          disabled={!editable}
          onChange={(mode) => change({ ...record, mode })}
        />
      </FieldBlock>

      {PORT_FIELDS.map(({ member, label, id }) => (
        <FieldBlock key={member} label={label} htmlFor={id}>
          <PortField
            id={id}
            className={styles.field}
            port={record[member]}
            disabled={!editable}
            onPort={(port) => {
              if (port !== undefined && port !== record[member]) void change({ ...record, [member]: port });
            }}
          />
        </FieldBlock>
      ))}

      <FieldBlock label="Sorterra-Token (X-Sorterra-Token)" htmlFor="connection-token">
        <input
          id="connection-token"
          className={styles.field}
          type="password"
          placeholder="dev-token aus .env.sorterra"
          disabled={!editable}
          value={record.token}
          onChange={(event) => change({ ...record, token: event.target.value })}
        />
      </FieldBlock>

      {record.mode === "beta" && <TunnelHint localTunnelPort={record.localTunnelPort} />}

      <div className={styles.actions}>
        <button type="button" className={styles.test} onClick={testConnection}>
          Verbindung testen
        </button>
        {saved && <span className={styles.saved}>gespeichert ✓</span>}
      </div>

      {result !== undefined && <ConnectionTestResult result={result} />}
    </div>
  );
}

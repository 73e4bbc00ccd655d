import { useEffect, useState } from "react";
import { probeHealth } from "@client/backend";
import { defaultSettings, loadSettings, saveSettings, type ConnectionSettings } from "@client/settings";
import { useAnnounce } from "@ui/components/announce-context";
import { ModeSelect } from "@ui/components/ModeSelect";
import { TokenKeptNotice } from "@ui/components/TokenKeptNotice";
import { isSuccessResult, TESTING, testFailureText, testSuccessText } from "./connection-texts";
import styles from "./ConnectionView.module.css";
import { FieldBlock } from "./FieldBlock";
import { TunnelHint } from "./TunnelHint";
import { useSavedMark } from "./use-saved-mark";

// Every change is stored at once; the user stays signed in whatever is changed,
// even with an empty token.
export function ConnectionView() {
  const [record, setRecord] = useState<ConnectionSettings>(defaultSettings);
  const [result, setResult] = useState("");
  const [saved, markSaved] = useSavedMark();
  const announce = useAnnounce();

  useEffect(() => {
    let alive = true;
    loadSettings().then(
      (loaded) => {
        if (alive) setRecord(loaded);
      },
      () => {}, // the defaults stay on screen
    );
    return () => {
      alive = false;
    };
  }, []);

  async function change(next: ConnectionSettings) {
    setRecord(next);
    try {
      await saveSettings(next);
    } catch {
      return; // a failed save is not shown here; the mark just stays away
    }
    // Said when the mark appears, not at every keystroke that keeps it shown.
    if (!saved) announce("gespeichert");
    markSaved();
  }

  // The probe reads the stored settings itself, so it tests the mode last saved.
  // Each click starts a test of its own, and each writes its result when it ends.
  async function testConnection() {
    setResult(TESTING);
    let outcome: string;
    try {
      outcome = testSuccessText(await probeHealth());
    } catch (reason) {
      outcome = testFailureText(reason);
    }
    setResult(outcome);
    // A failure is said at once by its alert; a success politely.
    if (isSuccessResult(outcome)) announce(outcome);
  }

  const failed = result !== "" && result !== TESTING && !isSuccessResult(result);

  return (
    <div className={styles.column}>
      <h1 className={styles.title}>Verbindung</h1>
      <p className={styles.subtitle}>
        Wohin spricht das Studio? <b>local</b> = lokaler Sorterra-Container. <b>beta</b> = über SSH-Tunnel zum
        Server.
      </p>
      <TokenKeptNotice />

      <FieldBlock label="Modus" htmlFor="connection-mode">
        <ModeSelect
          id="connection-mode"
          className={styles.field}
          record={record}
          onChange={(mode) => change({ ...record, mode })}
        />
      </FieldBlock>

      <FieldBlock label="Sorterra-Token (X-Sorterra-Token)" htmlFor="connection-token">
        <input
          id="connection-token"
          className={styles.field}
          type="password"
          placeholder="dev-token aus .env.sorterra"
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

      {result !== "" && (
        // A failure is a new alert, keyed apart from "Teste…", so that it is said when it shows.
        <div
          key={failed ? "failed" : "shown"}
          className={isSuccessResult(result) ? `${styles.result} ${styles.resultOk}` : styles.result}
          role={failed ? "alert" : undefined}
        >
          {result}
        </div>
      )}
    </div>
  );
}

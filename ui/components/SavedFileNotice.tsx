import { useState } from "react";
import { openSavedFolder, type SavedFile } from "@client/backend";
import { failureMessage } from "./failure-message";
import styles from "./SavedFileNotice.module.css";

interface SavedFileNoticeProps {
  /** Where the host saved the file. */
  saved: SavedFile;
}

// After a file was saved: where it went, and its folder opened in the file manager.
// The host opens only the folder it saved into, whatever the page asks.
export function SavedFileNotice({ saved }: SavedFileNoticeProps) {
  const [failure, setFailure] = useState("");
  function open() {
    setFailure("");
    openSavedFolder().catch((reason: unknown) => setFailure(failureMessage(reason, "Ordner öffnen fehlgeschlagen")));
  }
  return (
    <div className={styles.notice} role="status">
      <span>
        Gespeichert unter <span className={styles.path}>{saved.path}</span>
      </span>
      <button type="button" className={styles.open} onClick={open}>
        Ordner öffnen
      </button>
      {failure !== "" && (
        <span className={styles.failure} role="alert">
          {failure}
        </span>
      )}
    </div>
  );
}

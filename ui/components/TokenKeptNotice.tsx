import { useEffect, useState } from "react";
import { tokenKeptForThisRunOnly } from "@client/settings";
import styles from "./TokenKeptNotice.module.css";

// Says so when the token lives only until the program ends (no credential store in
// this session), and what makes it remembered. Shows nothing otherwise.
export function TokenKeptNotice() {
  const [reason, setReason] = useState<string | null>(null);

  useEffect(() => {
    let alive = true;
    void tokenKeptForThisRunOnly().then((found) => {
      if (alive) setReason(found);
    });
    return () => {
      alive = false;
    };
  }, []);

  if (reason === null) return null;
  return (
    <div className={styles.notice} role="status">
      <div className={styles.heading}>Angemeldet nur bis zum Beenden</div>
      <div>Das Token wird beim nächsten Start erneut abgefragt. {reason}</div>
    </div>
  );
}

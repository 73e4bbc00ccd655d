import styles from "./RemovedNotice.module.css";

interface RemovedNoticeProps {
  name: string;
  onUndo: () => void;
  /** The user is at the offer (focus or pointer on it): it stays until they leave. */
  onHold: (hold: boolean) => void;
}

// The offer to bring back the file removed last, for a few seconds.
export function RemovedNotice({ name, onUndo, onHold }: RemovedNoticeProps) {
  return (
    <div
      className={styles.notice}
      role="group"
      aria-label="Entfernt"
      onFocus={() => onHold(true)}
      onBlur={() => onHold(false)}
      onPointerEnter={() => onHold(true)}
      onPointerLeave={() => onHold(false)}
    >
      <span className={styles.text}>{name} entfernt.</span>
      <button type="button" className={styles.undo} onClick={onUndo}>
        Rückgängig
      </button>
    </div>
  );
}

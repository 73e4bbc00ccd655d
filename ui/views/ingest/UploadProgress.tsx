import { sentText } from "./queue-texts";
import styles from "./UploadProgress.module.css";

interface UploadProgressProps {
  /** The share sent, from 0 to 1. */
  sent: number;
  onCancel: () => void;
}

// The share of the file sent, and the way to stop it.
export function UploadProgress({ sent, onCancel }: UploadProgressProps) {
  return (
    <div className={styles.row}>
      <progress className={styles.bar} max={1} value={sent} aria-label={sentText(sent)} />
      <button type="button" className={styles.cancel} onClick={onCancel}>
        Abbrechen
      </button>
    </div>
  );
}

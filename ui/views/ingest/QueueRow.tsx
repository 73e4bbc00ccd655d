import { STATUS_LABELS, type IngestItem } from "./ingest-item";
import { CapsText } from "@ui/components/CapsText";
import { secondaryText } from "./queue-texts";
import styles from "./QueueRow.module.css";

interface QueueRowProps {
  item: IngestItem;
  selected: boolean;
  onSelect: () => void;
}

// The status drives the colours through data-status.
export function QueueRow({ item, selected, onSelect }: QueueRowProps) {
  return (
    <button
      type="button"
      className={styles.row}
      aria-current={selected ? "true" : undefined}
      data-status={item.status}
      data-item-id={item.id}
      onClick={onSelect}
    >
      <span className={styles.top}>
        <span className={styles.name} title={item.file.name}>
          {item.file.name}
        </span>
        <span className={styles.status}>
          <CapsText text={STATUS_LABELS[item.status]} />
        </span>
      </span>
      <span className={styles.secondary}>{secondaryText(item)}</span>
    </button>
  );
}

import { memo } from "react";
import { CapsText } from "@ui/components/CapsText";
import { STATUS_LABELS, type IngestItem } from "./ingest-item";
import { secondaryText } from "./queue-texts";
import styles from "./QueueRow.module.css";

interface QueueRowProps {
  item: IngestItem;
  selected: boolean;
  onSelect: (id: string) => void;
}

// The status drives the colours through data-status. A row is drawn anew only when
// its own item changes, however long the queue.
export const QueueRow = memo(function QueueRow({ item, selected, onSelect }: QueueRowProps) {
  return (
    <button
      type="button"
      className={styles.row}
      aria-current={selected ? "true" : undefined}
      data-status={item.status}
      data-item-id={item.id}
      onClick={() => onSelect(item.id)}
    >
      <span className={styles.top}>
        <span className={styles.name} title={item.name}>
          {item.name}
        </span>
        <span className={styles.status}>
          <CapsText text={STATUS_LABELS[item.status]} />
        </span>
      </span>
      <span className={styles.secondary}>{secondaryText(item)}</span>
    </button>
  );
});

import type { DuplicateHint, KnowledgeUnit } from "@client/backend";
import { DuplicateBanner } from "./DuplicateBanner";
import type { IngestItem } from "./ingest-item";
import styles from "./ReviewBody.module.css";
import { commitButtonText, NO_UNITS_TEXT } from "./review-texts";
import { ReviewUnitCard } from "./ReviewUnitCard";
import type { UnitEdit } from "@ui/components/unit-edit";

interface ReviewBodyProps {
  /** A "ready" or "committing" item. */
  item: IngestItem;
  hints: ReadonlyMap<string, DuplicateHint>;
  /** The item's units that have a hint, in unit order. */
  duplicates: readonly KnowledgeUnit[];
  onCommit: () => void;
  onDiscardUnit: (unitId: string) => void;
  onEditUnit: (unitId: string, edit: UnitEdit) => void;
  onRemove: () => void;
}

// While the item is committing, discarding stays possible on the local list;
// only editing and committing again are not.
export function ReviewBody({ item, hints, duplicates, onCommit, onDiscardUnit, onEditUnit, onRemove }: ReviewBodyProps) {
  const committing = item.status === "committing";
  return (
    <>
      {duplicates.length > 0 && (
        <DuplicateBanner
          count={duplicates.length}
          onRemoveDuplicates={() => duplicates.forEach((unit) => onDiscardUnit(unit.id))}
        />
      )}
      {item.units.length === 0 ? (
        <p className={styles.empty}>{NO_UNITS_TEXT}</p>
      ) : (
        <div className={styles.units}>
          {item.units.map((unit) => (
            <ReviewUnitCard
              key={unit.id}
              unit={unit}
              dup={hints.get(unit.id)}
              editable={item.status === "ready"}
              onDiscard={() => onDiscardUnit(unit.id)}
              onSave={(edit) => onEditUnit(unit.id, edit)}
            />
          ))}
        </div>
      )}
      <div className={styles.actions}>
        <button
          type="button"
          className={styles.commit}
          disabled={committing || item.units.length === 0}
          onClick={onCommit}
        >
          {commitButtonText(item)}
        </button>
        <button type="button" className={styles.discard} onClick={onRemove}>
          Verwerfen
        </button>
      </div>
    </>
  );
}

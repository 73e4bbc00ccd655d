import { useRef } from "react";
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";
import { unitCardIn, useFocusIntent } from "@ui/components/use-focus-intent";
import { DuplicateBanner } from "./DuplicateBanner";
import type { IngestItem } from "./ingest-item";
import styles from "./ReviewBody.module.css";
import type { ReviewActions } from "./ReviewPanel";
import { commitButtonText, NO_UNITS_TEXT } from "./review-texts";
import { ReviewUnitCard } from "./ReviewUnitCard";

interface ReviewBodyProps {
  /** A "ready" or "committing" item. */
  item: IngestItem;
  hints: ReadonlyMap<string, DuplicateHint>;
  /** The item's units that have a hint, in unit order. */
  duplicates: readonly KnowledgeUnit[];
  actions: ReviewActions;
}

// While the item is committing, discarding stays possible on the local list;
// only editing and committing again are not.
export function ReviewBody({ item, hints, duplicates, actions }: ReviewBodyProps) {
  const committing = item.status === "committing";
  const units = useRef<HTMLDivElement>(null);
  const noUnits = useRef<HTMLParagraphElement>(null);
  const focusAfter = useFocusIntent();
  const unconfirmedSince = item.hintsUnconfirmed ? (item.hintsAt ?? 0) : undefined;

  // Discarding removes the focused card's buttons: the focus goes to the card that
  // followed, else the one before, else to the notice that no unit is left (the
  // commit button is disabled by then).
  function discard(ids: readonly string[]) {
    const left = item.units.filter((unit) => !ids.includes(unit.id));
    const at = item.units.findIndex((unit) => unit.id === ids[0]);
    const successor = left.find((_, index) => index >= at) ?? left[left.length - 1];
    focusAfter(() => (successor ? unitCardIn(units.current, successor.id) : noUnits.current));
    ids.forEach((id) => actions.onDiscardUnit(id));
  }

  return (
    <>
      {duplicates.length > 0 && (
        <DuplicateBanner
          count={duplicates.length}
          unconfirmed={item.hintsUnconfirmed === true}
          hintsAt={item.hintsAt}
          onRemoveDuplicates={() => discard(duplicates.map((unit) => unit.id))}
        />
      )}
      {item.units.length === 0 ? (
        <p ref={noUnits} className={styles.empty} tabIndex={-1}>
          {NO_UNITS_TEXT}
        </p>
      ) : (
        <div ref={units} className={styles.units}>
          {item.units.map((unit) => (
            <ReviewUnitCard
              key={unit.id}
              unit={unit}
              dup={hints.get(unit.id)}
              unconfirmedSince={unconfirmedSince}
              kept={item.kept.includes(unit.id)}
              editable={item.status === "ready"}
              onDiscard={() => discard([unit.id])}
              onSave={(edit) => actions.onEditUnit(unit.id, edit)}
              onKeep={(keep) => actions.onKeepUnit(unit.id, keep)}
            />
          ))}
        </div>
      )}
      <div className={styles.actions}>
        <button
          type="button"
          className={styles.commit}
          disabled={committing || item.units.length === 0}
          onClick={actions.onCommit}
        >
          {commitButtonText(item)}
        </button>
        <button type="button" className={styles.discard} onClick={actions.onRemove}>
          Verwerfen
        </button>
      </div>
    </>
  );
}

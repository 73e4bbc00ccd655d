import { useId, useRef } from "react";
import { IconButton } from "@ui/components/IconButton";
import { PartialNotice } from "@ui/components/PartialNotice";
import { BusyLine } from "./BusyLine";
import { duplicateIndex, duplicateUnits } from "./duplicates";
import type { IngestItem } from "./ingest-item";
import { ReviewBody } from "./ReviewBody";
import styles from "./ReviewPanel.module.css";
import { commitFailedText, committedText, infoLinePieces, PROCESSING_FALLBACK, QUEUED_TEXT } from "./review-texts";
import type { UnitEdit } from "@ui/components/unit-edit";
import { useWithdrawAnnouncement } from "@ui/components/announce-context";
import { focusDropped, useFocusIntent } from "@ui/components/use-focus-intent";

interface ReviewPanelProps {
  item: IngestItem;
  onCommit: () => void;
  onDiscardUnit: (unitId: string) => void;
  onEditUnit: (unitId: string, edit: UnitEdit) => void;
  onRemove: () => void;
}

// Holds nothing but the cards' edit state: every change goes back to the view.
export function ReviewPanel({ item, onCommit, onDiscardUnit, onEditUnit, onRemove }: ReviewPanelProps) {
  const nameId = useId();
  const hints = duplicateIndex(item.duplicates);
  const duplicates = duplicateUnits(item.units, hints);
  const outcome = useRef<HTMLDivElement>(null);
  const focusAfter = useFocusIntent();
  const withdrawAnnouncement = useWithdrawAnnouncement();

  // Committing replaces the buttons: once the outcome shows, the focus goes to it,
  // unless the user has moved on meanwhile. The focus reads the outcome, so the
  // announcement of it is not made as well.
  function commit() {
    focusAfter(() => {
      if (outcome.current === null) return undefined;
      if (!focusDropped()) return null;
      withdrawAnnouncement(item.id);
      return outcome.current;
    });
    onCommit();
  }

  return (
    <section className={styles.panel} aria-labelledby={nameId}>
      <div className={styles.header}>
        <div className={styles.heading}>
          <div id={nameId} className={styles.name} title={item.file.name}>
            {item.file.name}
          </div>
          <div className={styles.info}>
            {infoLinePieces(item, duplicates.length).map((piece) => (
              <span key={piece.tone} className={styles[piece.tone]}>
                {piece.text}
              </span>
            ))}
          </div>
        </div>
        <IconButton glyph="×" label="Aus Liste entfernen" className={styles.remove} onClick={onRemove} />
      </div>

      {item.status === "queued" && <BusyLine text={QUEUED_TEXT} spin={false} />}
      {item.status === "processing" && <BusyLine text={item.progress ?? PROCESSING_FALLBACK} spin />}
      {item.status === "error" && (
        <div ref={outcome} className={styles.failed} role="alert" tabIndex={-1}>
          {item.error}
        </div>
      )}
      {item.status === "committed" && (
        <div ref={outcome} className={styles.committed} tabIndex={-1}>
          {committedText(item.added)}
        </div>
      )}
      {item.status === "ready" && item.error !== undefined && (
        <div ref={outcome} className={styles.failed} role="alert" tabIndex={-1}>
          {commitFailedText(item.error)}
        </div>
      )}
      {(item.status === "ready" || item.status === "committing") && <PartialNotice text={item.leftOut ?? ""} />}
      {(item.status === "ready" || item.status === "committing") && (
        <ReviewBody
          item={item}
          hints={hints}
          duplicates={duplicates}
          onCommit={commit}
          onDiscardUnit={onDiscardUnit}
          onEditUnit={onEditUnit}
          onRemove={onRemove}
        />
      )}
    </section>
  );
}

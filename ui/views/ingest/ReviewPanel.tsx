import { useId, useRef } from "react";
import { IconButton } from "@ui/components/IconButton";
import { PartialNotice } from "@ui/components/PartialNotice";
import { useWithdrawAnnouncement } from "@ui/components/announce-context";
import { focusDropped, useFocusIntent } from "@ui/components/use-focus-intent";
import type { UnitEdit } from "@ui/components/unit-edit";
import { BusyLine } from "./BusyLine";
import { duplicateIndex, duplicateUnits } from "./duplicates";
import type { IngestItem } from "./ingest-item";
import { ReviewBody } from "./ReviewBody";
import styles from "./ReviewPanel.module.css";
import {
  CANCELLED_TEXT,
  CHECKING_TEXT,
  commitFailedText,
  committedText,
  infoLinePieces,
  PROCESSING_FALLBACK,
  QUEUED_TEXT,
  UNCLEAR_TEXT,
} from "./review-texts";
import { processingText } from "./queue-texts";
import { UploadProgress } from "./UploadProgress";

export interface ReviewActions {
  onCommit: () => void;
  onDiscardUnit: (unitId: string) => void;
  onEditUnit: (unitId: string, edit: UnitEdit) => void;
  onKeepUnit: (unitId: string, keep: boolean) => void;
  onRemove: () => void;
  onCancel: () => void;
  onRetry: () => void;
  onRecheck: () => void;
}

interface ReviewPanelProps extends ReviewActions {
  item: IngestItem;
}

// Holds nothing but the cards' edit state: every change goes back to the queue.
export function ReviewPanel({ item, ...actions }: ReviewPanelProps) {
  const nameId = useId();
  const hints = duplicateIndex(item.duplicates);
  const duplicates = duplicateUnits(item.units, hints);
  const outcome = useRef<HTMLDivElement>(null);
  const name = useRef<HTMLDivElement>(null);
  const focusAfter = useFocusIntent();
  const withdrawAnnouncement = useWithdrawAnnouncement();
  const reviewing = item.status === "ready" || item.status === "committing";

  // Committing replaces the button: once the outcome shows, the focus goes to it,
  // unless the user has moved on meanwhile; the focus reads the outcome, so the queue's
  // announcement of it is not made as well. A commit's outcome, failed or unclear, is
  // therefore no live region of its own: the queue says it when the focus does not. Stopping, sending again and asking again
  // replace it with a state that may have no outcome to show yet: the focus goes to
  // the outcome when there is one, else to the file's name, which heads every state.
  function then(action: () => void, orElse?: () => HTMLElement | null) {
    return () => {
      focusAfter(() => {
        const target = outcome.current ?? orElse?.() ?? null;
        if (target === null) return undefined;
        if (!focusDropped()) return null;
        if (target === outcome.current) withdrawAnnouncement(item.id);
        return target;
      });
      action();
    };
  }
  const toName = () => name.current;

  const retry = item.file !== undefined && (
    <button type="button" className={styles.again} onClick={then(actions.onRetry, toName)}>
      Erneut versuchen
    </button>
  );

  return (
    <section className={styles.panel} aria-labelledby={nameId}>
      <div className={styles.header}>
        <div className={styles.heading}>
          <div ref={name} id={nameId} className={styles.name} title={item.name} tabIndex={-1}>
            {item.name}
          </div>
          <div className={styles.info}>
            {infoLinePieces(item, duplicates.length).map((piece) => (
              <span key={piece.tone + piece.text} className={styles[piece.tone]}>
                {piece.text}
              </span>
            ))}
          </div>
        </div>
        <IconButton glyph="×" label="Aus Liste entfernen" className={styles.remove} onClick={actions.onRemove} />
      </div>

      {item.status === "queued" && <BusyLine text={QUEUED_TEXT} spin={false} />}
      {item.status === "processing" && (
        <>
          <BusyLine text={processingText(item) ?? PROCESSING_FALLBACK} spin />
          <UploadProgress sent={item.sent ?? 1} onCancel={then(actions.onCancel, toName)} />
        </>
      )}
      {item.status === "error" && (
        <>
          <div ref={outcome} className={styles.failed} role="alert" tabIndex={-1}>
            {item.error}
          </div>
          {retry}
        </>
      )}
      {item.status === "cancelled" && (
        <>
          <div ref={outcome} className={styles.stopped} tabIndex={-1}>
            {CANCELLED_TEXT}
          </div>
          {retry}
        </>
      )}
      {(item.status === "unsent" || item.status === "interrupted") && <div className={styles.stopped}>{item.error}</div>}
      {item.status === "unclear" &&
        (item.checking ? (
          <BusyLine text={CHECKING_TEXT} spin />
        ) : (
          <>
            <div ref={outcome} className={styles.stopped} tabIndex={-1}>
              {item.error ?? UNCLEAR_TEXT}
            </div>
            <button type="button" className={styles.again} onClick={then(actions.onRecheck, toName)}>
              Erneut prüfen
            </button>
          </>
        ))}
      {item.status === "committed" && (
        <div ref={outcome} className={styles.committed} tabIndex={-1}>
          {committedText(item.added)}
          {item.notice && <div className={styles.detail}>{item.notice}</div>}
        </div>
      )}
      {item.status === "ready" && item.error !== undefined && (
        <div ref={outcome} className={styles.failed} tabIndex={-1}>
          {commitFailedText(item.error)}
        </div>
      )}
      {reviewing && <PartialNotice text={[item.notice ?? "", item.leftOut ?? ""].filter(Boolean).join(" ")} />}
      {reviewing && (
        <ReviewBody
          item={item}
          hints={hints}
          duplicates={duplicates}
          actions={{ ...actions, onCommit: then(actions.onCommit) }}
        />
      )}
    </section>
  );
}

import { useRef, useState } from "react";
import { CapsText } from "@ui/components/CapsText";
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";
import { IconButton } from "@ui/components/IconButton";
import { hasQuestion, type UnitEdit } from "@ui/components/unit-edit";
import { UnitEditor } from "@ui/components/UnitEditor";
import { useFocusIntent } from "@ui/components/use-focus-intent";
import { unitName } from "@ui/components/unit-names";
import { hintBadgeText, hintTooltip } from "./review-texts";
import styles from "./ReviewUnitCard.module.css";

interface ReviewUnitCardProps {
  unit: KnowledgeUnit;
  dup: DuplicateHint | undefined;
  /** When the hint was made, while the knowledge base has not confirmed it since. */
  unconfirmedSince?: number;
  /** The user keeps the unit although it has a hint: the bulk commit takes it too. */
  kept: boolean;
  /** True only while the item is "ready". */
  editable: boolean;
  onDiscard: () => void;
  onSave: (edit: UnitEdit) => void;
  onKeep: (keep: boolean) => void;
}

// Keyed by the unit's id, so a card keeps its edit state while its unit stays in
// the list, whatever happens to the item's status.
export function ReviewUnitCard({ unit, dup, unconfirmedSince, kept, editable, onDiscard, onSave, onKeep }: ReviewUnitCardProps) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(unit.text);
  const [question, setQuestion] = useState(unit.question ?? "");
  const editButton = useRef<HTMLButtonElement>(null);
  const focusAfter = useFocusIntent();

  // The focus goes back to ✎ when the editor closes.
  function stopEditing() {
    focusAfter(() => editButton.current);
    setEditing(false);
  }

  // Every edit begins from the unit's current values.
  function startEditing() {
    setText(unit.text);
    setQuestion(unit.question ?? "");
    setEditing(true);
  }

  if (editing) {
    return (
      <UnitEditor
        unit={unit}
        text={text}
        question={question}
        questionPlaceholder="Frage (leer = normaler Fakt)"
        surface="sunken"
        onTextChange={setText}
        onQuestionChange={setQuestion}
        onCancel={stopEditing}
        onSave={(edit) => {
          onSave(edit);
          stopEditing();
        }}
      />
    );
  }

  return (
    // Focusable by script only: where the focus goes when the card before it is discarded.
    <article
      className={styles.card}
      data-duplicate={dup !== undefined}
      data-unit-id={unit.id}
      aria-label={unitName(unit)}
      tabIndex={-1}
    >
      <div className={styles.head}>
        <span className={styles.kind}>
          <CapsText text={unit.kind} />
        </span>
        {dup && (
          <span className={styles.badge} title={hintTooltip(dup.existing_text, unconfirmedSince)}>
            {hintBadgeText(dup.score)}
          </span>
        )}
        {dup && (
          <button type="button" className={styles.keep} aria-pressed={kept} onClick={() => onKeep(!kept)}>
            Trotzdem übernehmen
          </button>
        )}
      </div>
      {hasQuestion(unit) && <div className={styles.question}>{unit.question}</div>}
      <div className={styles.text}>{unit.text}</div>
      <div className={styles.actions}>
        {editable && (
          <IconButton ref={editButton} glyph="✎" label="Bearbeiten" className={styles.edit} onClick={startEditing} />
        )}
        <IconButton glyph="×" label="Einheit verwerfen" className={styles.discard} onClick={onDiscard} />
      </div>
    </article>
  );
}

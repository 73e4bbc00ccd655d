import { useState } from "react";
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";
import { IconButton } from "@ui/components/IconButton";
import { hasQuestion, type UnitEdit } from "@ui/components/unit-edit";
import { UnitEditor } from "@ui/components/UnitEditor";
import { hintBadgeText, hintTooltip } from "./review-texts";
import styles from "./ReviewUnitCard.module.css";

interface ReviewUnitCardProps {
  unit: KnowledgeUnit;
  dup: DuplicateHint | undefined;
  /** True only while the item is "ready". */
  editable: boolean;
  onDiscard: () => void;
  onSave: (edit: UnitEdit) => void;
}

// Keyed by the unit's id, so a card keeps its edit state while its unit stays in
// the list, whatever happens to the item's status.
export function ReviewUnitCard({ unit, dup, editable, onDiscard, onSave }: ReviewUnitCardProps) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(unit.text);
  const [question, setQuestion] = useState(unit.question ?? "");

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
        onCancel={() => setEditing(false)}
        onSave={(edit) => {
          onSave(edit);
          setEditing(false);
        }}
      />
    );
  }

  return (
    <article className={styles.card} data-duplicate={dup !== undefined}>
      <div className={styles.head}>
        <span className={styles.kind}>{unit.kind}</span>
        {dup && (
          <span className={styles.badge} title={hintTooltip(dup.existing_text)}>
            {hintBadgeText(dup.score)}
          </span>
        )}
      </div>
      {hasQuestion(unit) && <div className={styles.question}>{unit.question}</div>}
      <div className={styles.text}>{unit.text}</div>
      <div className={styles.actions}>
        {editable && (
          <IconButton glyph="✎" label="Bearbeiten" className={styles.edit} onClick={startEditing} />
        )}
        <IconButton glyph="×" label="Einheit verwerfen" className={styles.discard} onClick={onDiscard} />
      </div>
    </article>
  );
}

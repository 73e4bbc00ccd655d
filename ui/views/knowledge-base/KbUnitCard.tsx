import { memo, useEffect, useRef, useState, type KeyboardEvent } from "react";
import { CapsText } from "@ui/components/CapsText";
import type { KnowledgeUnit } from "@client/backend";
import styles from "./KbUnitCard.module.css";
import { IconButton } from "@ui/components/IconButton";
import { scorePercent } from "@ui/components/score-percent";
import { hasQuestion, type UnitEdit } from "@ui/components/unit-edit";
import { SourceLink } from "@ui/components/SourceLink";
import { UnitEditor } from "@ui/components/UnitEditor";
import { useFocusIntent } from "@ui/components/use-focus-intent";
import { deleteConfirmName, unitName } from "@ui/components/unit-names";
import { useTooltip } from "@ui/components/use-tooltip";

interface KbUnitCardProps {
  unit: KnowledgeUnit;
  /** The unit's relevance in a search by meaning; none in mode "text". */
  score: number | undefined;
  /** The view has marked this unit as waiting for delete confirmation. */
  confirming: boolean;
  onConfirmDelete: (id: string) => void;
  onCancelDelete: () => void;
  onDelete: (id: string) => void;
  /** Settles once the view has stored the edit, or fails when it has not. */
  onSave: (id: string, fields: UnitEdit) => Promise<void>;
  /** Told when the card enters and leaves edit mode, and when it goes while editing. */
  onEditingChange?: (id: string, editing: boolean) => void;
  /** Narrows the list to one of the card's tags; without it the tags are shown only. */
  onTagChosen?: (tag: string) => void;
}

// The operations carry the unit's id so that the view can hand every card the
// same functions, and a card whose unit did not change skips re-rendering while
// the user types in the search field.
export const KbUnitCard = memo(function KbUnitCard({
  unit,
  score,
  confirming,
  onConfirmDelete,
  onCancelDelete,
  onDelete,
  onSave,
  onEditingChange,
  onTagChosen,
}: KbUnitCardProps) {
  const [editing, setEditing] = useState(false);
  const editButton = useRef<HTMLButtonElement>(null);
  const deleteButton = useRef<HTMLButtonElement>(null);
  const confirmButton = useRef<HTMLButtonElement>(null);
  const focusAfter = useFocusIntent();
  const cancelTip = useTooltip<HTMLButtonElement>("Abbrechen");

  useEffect(() => {
    if (!editing) return;
    onEditingChange?.(unit.id, true);
    return () => onEditingChange?.(unit.id, false);
  }, [editing, onEditingChange, unit.id]);
  const [editedText, setEditedText] = useState(unit.text);
  const [editedQuestion, setEditedQuestion] = useState(unit.question ?? "");
  const [saving, setSaving] = useState(false);

  function cancelEdit() {
    focusAfter(() => editButton.current);
    setEditing(false);
    setEditedText(unit.text);
    setEditedQuestion(unit.question ?? "");
  }

  // "Abbrechen" may leave edit mode while this runs; the view still applies the result.
  async function saveEdit(fields: UnitEdit) {
    setSaving(true);
    try {
      await onSave(unit.id, fields);
      focusAfter(() => editButton.current);
      setEditing(false);
      // The fields hold what was saved, so a later edit starts from there.
      setEditedText(fields.text);
      setEditedQuestion(fields.question ?? "");
    } catch {
      // The view shows the failure; the card keeps what the user typed.
    } finally {
      setSaving(false);
    }
  }

  if (editing) {
    return (
      <UnitEditor
        unit={unit}
        text={editedText}
        question={editedQuestion}
        questionPlaceholder="Frage (leer = Fakt)"
        surface="raised"
        saving={saving}
        onTextChange={setEditedText}
        onQuestionChange={setEditedQuestion}
        onCancel={cancelEdit}
        onSave={saveEdit}
      />
    );
  }

  function askToDelete() {
    focusAfter(() => confirmButton.current);
    onConfirmDelete(unit.id);
  }

  function cancelDelete() {
    focusAfter(() => deleteButton.current);
    onCancelDelete();
  }

  function onKeyDown(event: KeyboardEvent) {
    if (event.key === "Escape" && confirming) {
      event.preventDefault();
      cancelDelete();
    }
  }

  const sourceName = unit.source?.source_name;
  const tags = unit.tags ?? [];
  return (
    // Focusable by script only: where the focus goes when the card before it is deleted.
    <article className={styles.card} aria-label={unitName(unit)} tabIndex={-1} data-unit-id={unit.id} onKeyDown={onKeyDown}>
      <div className={styles.head}>
        <span className={styles.kind}>
          <CapsText text={unit.kind} />
        </span>
        {score !== undefined && <span className={styles.score}>{scorePercent(score) + "% Treffer"}</span>}
        {sourceName && <span className={styles.source}>{"· " + sourceName}</span>}
        <SourceLink unit={unit} />
      </div>
      {hasQuestion(unit) && <div className={styles.question}>{unit.question}</div>}
      <div className={styles.text}>{unit.text}</div>
      {tags.length > 0 && (
        <div className={styles.tags}>
          {tags.map((tag, index) =>
            onTagChosen ? (
              // The name begins with the visible "#tag", so that voice control finds it.
              <button
                key={index}
                type="button"
                className={styles.tagButton}
                aria-label={"#" + tag + " – nach diesem Tag eingrenzen"}
                title="Nach diesem Tag eingrenzen"
                onClick={() => onTagChosen(tag)}
              >
                <span className={styles.tag}>{"#" + tag}</span>
              </button>
            ) : (
              <span key={index} className={styles.tag}>
                {"#" + tag}
              </span>
            ),
          )}
        </div>
      )}
      <div className={styles.actions}>
        {confirming ? (
          <>
            <button
              ref={confirmButton}
              type="button"
              className={styles.confirmDelete}
              aria-label={deleteConfirmName(unit)}
              onClick={() => onDelete(unit.id)}
            >
              löschen
            </button>
            <button {...cancelTip.anchor} type="button" className={styles.cancelDelete} aria-label="Abbrechen" onClick={cancelDelete}>
              ×
            </button>
            {cancelTip.tooltip}
          </>
        ) : (
          <>
            <IconButton
              ref={editButton}
              glyph="✎"
              label="Bearbeiten"
              className={styles.edit}
              onClick={() => setEditing(true)}
            />
            <IconButton ref={deleteButton} glyph="🗑" label="Löschen" className={styles.delete} onClick={askToDelete} />
          </>
        )}
      </div>
    </article>
  );
});

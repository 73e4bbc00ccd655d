import type { KeyboardEvent } from "react";
import type { KnowledgeUnit } from "@client/backend";
import { CapsText } from "./CapsText";
import { KeyHint } from "./KeyHint";
import { CANCEL_EDIT, isControlWith, SAVE_EDIT } from "./key-shortcuts";
import { canSaveEdit, savedEdit, showsQuestionField, type UnitEdit } from "./unit-edit";
import styles from "./UnitEditor.module.css";

interface UnitEditorProps {
  unit: KnowledgeUnit;
  text: string;
  question: string;
  /** Each view words the empty question its own way. */
  questionPlaceholder: string;
  /** "sunken" on a card of its own (review), "raised" in a list of cards (knowledge base). */
  surface: "sunken" | "raised";
  /** Given only where saving waits for the backend. */
  saving?: boolean;
  onTextChange: (text: string) => void;
  onQuestionChange: (question: string) => void;
  onCancel: () => void;
  onSave: (edit: UnitEdit) => void;
}

// A unit card in edit mode; the card holds what is typed.
export function UnitEditor(props: UnitEditorProps) {
  const { unit, text, question, saving } = props;
  const asksQuestion = showsQuestionField(unit, question);
  const saveable = canSaveEdit(text, saving);
  // Escape leaves edit mode like "Abbrechen", Ctrl+Enter saves like "Speichern".
  function onKeyDown(event: KeyboardEvent) {
    if (event.key === "Escape") {
      event.preventDefault();
      props.onCancel();
    } else if (isControlWith(event, "Enter")) {
      event.preventDefault();
      if (saveable) props.onSave(savedEdit(text, question));
    }
  }
  // The first field takes the focus from the ✎ button the editor replaced.
  return (
    <article className={`${styles.card} ${styles[props.surface]}`} aria-label={unit.kind + " bearbeiten"} onKeyDown={onKeyDown}>
      <div className={styles.kind}>
        <CapsText text={unit.kind + " · bearbeiten"} />
      </div>
      {asksQuestion && (
        <input
          autoFocus
          className={styles.question}
          aria-label="Frage"
          placeholder={props.questionPlaceholder}
          value={question}
          onChange={(event) => props.onQuestionChange(event.target.value)}
        />
      )}
      <textarea
        autoFocus={!asksQuestion}
        className={styles.text}
        aria-label="Text"
        rows={3}
        value={text}
        onChange={(event) => props.onTextChange(event.target.value)}
      />
      <div className={styles.actions}>
        <KeyHint className={styles.keys} uses={[SAVE_EDIT, CANCEL_EDIT]} />
        {/* Stays available while saving: it leaves edit mode, the save goes on. */}
        <button type="button" className={styles.cancel} onClick={props.onCancel}>
          Abbrechen
        </button>
        <button
          type="button"
          className={styles.save}
          disabled={!saveable}
          aria-busy={saving}
          aria-keyshortcuts="Control+Enter"
          onClick={() => props.onSave(savedEdit(text, question))}
        >
          {saving ? "…" : "Speichern"}
        </button>
      </div>
    </article>
  );
}

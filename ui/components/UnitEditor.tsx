import type { KnowledgeUnit } from "@client/backend";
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
  return (
    <article className={`${styles.card} ${styles[props.surface]}`}>
      <div className={styles.kind}>{unit.kind + " · bearbeiten"}</div>
      {showsQuestionField(unit, question) && (
        <input
          className={styles.question}
          aria-label="Frage"
          placeholder={props.questionPlaceholder}
          value={question}
          onChange={(event) => props.onQuestionChange(event.target.value)}
        />
      )}
      <textarea
        className={styles.text}
        aria-label="Text"
        rows={3}
        value={text}
        onChange={(event) => props.onTextChange(event.target.value)}
      />
      <div className={styles.actions}>
        {/* Stays available while saving: it leaves edit mode, the save goes on. */}
        <button type="button" className={styles.cancel} onClick={props.onCancel}>
          Abbrechen
        </button>
        <button
          type="button"
          className={styles.save}
          disabled={!canSaveEdit(text, saving)}
          aria-busy={saving}
          onClick={() => props.onSave(savedEdit(text, question))}
        >
          {saving ? "…" : "Speichern"}
        </button>
      </div>
    </article>
  );
}

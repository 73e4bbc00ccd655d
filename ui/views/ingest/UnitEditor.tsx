import type { KnowledgeUnit } from "@client/backend";
import { canSaveEdit, hasQuestion, savedEdit, type UnitEdit } from "./unit-edit";
import styles from "./UnitEditor.module.css";

interface UnitEditorProps {
  unit: KnowledgeUnit;
  text: string;
  question: string;
  onText: (text: string) => void;
  onQuestion: (question: string) => void;
  onCancel: () => void;
  onSave: (edit: UnitEdit) => void;
}

// A fact offers no question field, so editing cannot turn it into a question;
// a question emptied and saved turns the unit into a fact.
export function UnitEditor({ unit, text, question, onText, onQuestion, onCancel, onSave }: UnitEditorProps) {
  return (
    <article className={styles.card}>
      <div className={styles.kind}>{unit.kind + " · bearbeiten"}</div>
      {(hasQuestion(unit) || question !== "") && (
        <input
          className={styles.question}
          aria-label="Frage"
          placeholder="Frage (leer = normaler Fakt)"
          value={question}
          onChange={(event) => onQuestion(event.target.value)}
        />
      )}
      <textarea
        className={styles.text}
        aria-label="Text"
        rows={3}
        value={text}
        onChange={(event) => onText(event.target.value)}
      />
      <div className={styles.actions}>
        <button type="button" className={styles.cancel} onClick={onCancel}>
          Abbrechen
        </button>
        <button
          type="button"
          className={styles.save}
          disabled={!canSaveEdit(text)}
          onClick={() => onSave(savedEdit(text, question))}
        >
          Speichern
        </button>
      </div>
    </article>
  );
}

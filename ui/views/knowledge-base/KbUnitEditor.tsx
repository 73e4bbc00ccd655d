import { canSave } from "./edit-fields";
import styles from "./KbUnitEditor.module.css";

interface KbUnitEditorProps {
  kind: string;
  /** A plain fact gets no question field, so editing cannot turn it into a question. */
  showQuestion: boolean;
  text: string;
  question: string;
  saving: boolean;
  onTextChange: (text: string) => void;
  onQuestionChange: (question: string) => void;
  onCancel: () => void;
  onSave: () => void;
}

// A knowledge base card in edit mode; the card holds what is typed.
export function KbUnitEditor(props: KbUnitEditorProps) {
  return (
    <article className={styles.card}>
      <div className={styles.header}>{props.kind + " · bearbeiten"}</div>
      {props.showQuestion && (
        <input
          className={styles.question}
          aria-label="Frage"
          placeholder="Frage (leer = Fakt)"
          value={props.question}
          onChange={(event) => props.onQuestionChange(event.target.value)}
        />
      )}
      <textarea
        className={styles.text}
        aria-label="Text"
        rows={3}
        value={props.text}
        onChange={(event) => props.onTextChange(event.target.value)}
      />
      <div className={styles.buttons}>
        {/* Stays available while saving: it leaves edit mode, the save goes on. */}
        <button type="button" className={styles.cancel} onClick={props.onCancel}>
          Abbrechen
        </button>
        <button
          type="button"
          className={styles.save}
          disabled={!canSave(props.text, props.saving)}
          aria-busy={props.saving}
          onClick={props.onSave}
        >
          {props.saving ? "…" : "Speichern"}
        </button>
      </div>
    </article>
  );
}

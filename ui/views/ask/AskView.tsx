import { useRef, useState, type KeyboardEvent } from "react";
import { PartialNotice } from "@ui/components/PartialNotice";
import { useFocusIntent } from "@ui/components/use-focus-intent";
import { AnswerCard } from "./AnswerCard";
import { canAsk } from "./ask-texts";
import styles from "./AskView.module.css";
import { SampleQuestions } from "./SampleQuestions";
import { SourceList } from "./SourceList";
import { useAnswer } from "./use-answer";

// The field keeps exactly what the user typed; only the trimmed question is sent.
export function AskView() {
  const [field, setField] = useState("");
  const answer = useAnswer();
  const questionField = useRef<HTMLInputElement>(null);
  const focusAfter = useFocusIntent();

  // A sample goes once asked, and "Fragen" is disabled while the answer comes: the
  // focus moves to the question, where the next one is typed; the finished answer
  // is announced.
  function askFromButton(question: string) {
    focusAfter(() => questionField.current);
    answer.ask(question);
  }

  function askSample(sample: string) {
    if (answer.busy) return;
    setField(sample);
    askFromButton(sample);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    // Enter that confirms an input method's composition is not a question.
    if (event.key === "Enter" && !event.nativeEvent.isComposing) answer.ask(field);
  }

  return (
    <div className={styles.column}>
      <h1 className={styles.title}>Frag dein Wissen</h1>
      <p className={styles.subtitle}>
        Stell eine Frage — die Antwort kommt <b>ausschließlich</b> aus deiner Wissensdatenbank (mit Quellen). Alles
        lokal.
      </p>

      <div className={styles.questionRow}>
        {/* The view is where questions are typed: the field has the focus from the start. */}
        <input
          ref={questionField}
          autoFocus
          className={styles.field}
          aria-label="Frage"
          placeholder="z. B. Wie oft nachfassen?"
          value={field}
          onChange={(event) => setField(event.target.value)}
          onKeyDown={onKeyDown}
        />
        <button
          type="button"
          className={styles.askButton}
          disabled={!canAsk(field, answer.busy)}
          aria-busy={answer.busy}
          onClick={() => askFromButton(field)}
        >
          {answer.busy ? "…" : "Fragen"}
        </button>
      </div>

      {!answer.asked && !answer.busy && <SampleQuestions onAsk={askSample} />}

      {answer.error !== undefined && (
        <div className={styles.error} role="alert">
          {answer.error}
        </div>
      )}

      {/* A failure hides the answer, also the part that had arrived; an answer that
          broke off keeps that part, with the notice under it. */}
      {answer.asked && answer.error === undefined && (
        <>
          <AnswerCard text={answer.text} receiving={answer.busy} />
          {answer.cutOff !== "" && (
            <div className={styles.cutOff} role="alert">
              {answer.cutOff}
            </div>
          )}
          <PartialNotice text={answer.sourcesLeftOut} />
          {answer.sources.length > 0 && <SourceList sources={answer.sources} />}
        </>
      )}
    </div>
  );
}

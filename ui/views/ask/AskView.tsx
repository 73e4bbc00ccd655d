import { useEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent } from "react";
import { saveFile, type SavedFile } from "@client/backend";
import {
  answerString,
  CONVERSATION_FILE_NAME,
  conversationMarkdown,
  type ConversationKeeper,
} from "@client/conversation";
import { PartialNotice } from "@ui/components/PartialNotice";
import { SavedFileNotice } from "@ui/components/SavedFileNotice";
import { useAnnounce } from "@ui/components/announce-context";
import { failureMessage } from "@ui/components/failure-message";
import { useFocusIntent } from "@ui/components/use-focus-intent";
import { answerAnnouncement, canAsk, droppedNotice, unkeptNotice } from "./ask-texts";
import styles from "./AskView.module.css";
import { ConversationBar } from "./ConversationBar";
import { ExchangeItem } from "./ExchangeItem";
import { SampleQuestions } from "./SampleQuestions";
import { useEndInSight } from "./use-end-in-sight";

interface AskViewProps {
  /** The conversations, kept by the main layout: they outlive the view. */
  keeper: ConversationKeeper;
}

// The conversation on screen, newest question at the bottom, with the question field
// under it. The field keeps exactly what the user typed; only the trimmed question is sent.
export function AskView({ keeper }: AskViewProps) {
  const conversation = useSyncExternalStore(keeper.subscribe, keeper.current);
  const { shown, busy, loading } = conversation;
  const [field, setField] = useState("");
  const [saved, setSaved] = useState<SavedFile>();
  const [exportFailure, setExportFailure] = useState("");
  const questionField = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLOListElement>(null);
  const focusAfter = useFocusIntent();
  const announce = useAnnounce();
  const questionRow = useRef<HTMLDivElement>(null);
  const endInSight = useEndInSight(list, shown, questionRow);

  // Said once, when an answer is complete, if the view is there to hear it; a failure
  // that comes while it is there is shown as an alert, which says it.
  const [settledHere, setSettledHere] = useState<ReadonlySet<string>>(() => new Set());
  useEffect(
    () =>
      keeper.onSettled((exchange) => {
        setSettledHere((before) => new Set(before).add(exchange.id));
        if (exchange.state === "answered") announce(answerAnnouncement(answerString(exchange.text)));
      }),
    [keeper, announce],
  );

  function ask(question: string) {
    if (!canAsk(question, busy)) return;
    endInSight.toEnd();
    keeper.ask(question);
  }

  // A sample goes once asked, and "Fragen" is disabled while the answer comes: the
  // focus moves to the question, where the next one is typed.
  function askFromButton(question: string) {
    focusAfter(() => questionField.current);
    ask(question);
  }

  function askSample(sample: string) {
    if (busy) return;
    setField(sample);
    askFromButton(sample);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    // Enter that confirms an input method's composition is not a question.
    if (event.key === "Enter" && !event.nativeEvent.isComposing) ask(field);
  }

  function exportShown() {
    setSaved(undefined);
    setExportFailure("");
    const markdown = new Blob([conversationMarkdown(shown)], { type: "text/markdown" });
    saveFile(markdown, CONVERSATION_FILE_NAME).then(setSaved, (reason: unknown) =>
      setExportFailure(failureMessage(reason, "Export fehlgeschlagen")),
    );
  }

  function toEnd() {
    endInSight.toEnd();
    focusAfter(() => questionField.current);
  }

  return (
    <div className={styles.column}>
      <h1 className={styles.title}>Frag dein Wissen</h1>
      <p className={styles.subtitle}>
        Stell eine Frage — die Antwort kommt <b>ausschließlich</b> aus deiner Wissensdatenbank (mit Quellen). Alles
        lokal.
      </p>

      <ConversationBar
        conversation={conversation}
        onShow={(id) => keeper.show(id)}
        onNew={() => {
          keeper.startNew();
          focusAfter(() => questionField.current);
        }}
        onExport={exportShown}
        onForget={() => keeper.forgetAll()}
      />
      {conversation.historyFailure !== "" && <PartialNotice text={unkeptNotice(conversation.historyFailure)} />}
      {conversation.dropped > 0 && <PartialNotice text={droppedNotice(conversation.dropped)} />}
      {saved && <SavedFileNotice saved={saved} />}
      {exportFailure !== "" && (
        <div className={styles.error} role="alert">
          {exportFailure}
        </div>
      )}

      <ol ref={list} className={styles.exchanges} aria-label="Unterhaltung">
        {shown.exchanges.map((exchange) => (
          <ExchangeItem key={exchange.id} exchange={exchange} live={settledHere.has(exchange.id)} />
        ))}
      </ol>

      {shown.exchanges.length === 0 && !busy && !loading && <SampleQuestions onAsk={askSample} />}

      {/* Room for the answer to grow into before the view scrolls again. */}
      {busy && <div className={styles.room} aria-hidden="true" />}

      <div ref={questionRow} className={styles.questionRow}>
        {busy && endInSight.away && (
          <button type="button" className={styles.toEnd} onClick={toEnd}>
            ↓ zum Ende
          </button>
        )}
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
          disabled={!canAsk(field, busy)}
          aria-busy={busy}
          onClick={() => askFromButton(field)}
        >
          {busy ? "…" : "Fragen"}
        </button>
      </div>
    </div>
  );
}

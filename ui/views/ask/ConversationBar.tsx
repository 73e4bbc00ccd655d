import { useRef, useState } from "react";
import type { ConversationSnapshot } from "@client/conversation";
import { failureMessage } from "@ui/components/failure-message";
import { useFocusIntent } from "@ui/components/use-focus-intent";
import { conversationLabel, FORGET_QUESTION } from "./ask-texts";
import styles from "./ConversationBar.module.css";

interface ConversationBarProps {
  conversation: ConversationSnapshot;
  onShow: (id: string) => void;
  onNew: () => void;
  onExport: () => void;
  /** Removes the whole history; fails with the reason when the host could not. */
  onForget: () => Promise<void>;
}

// The conversation on screen among the kept ones, a new one, its export, and the
// history's removal, asked once more before it happens.
export function ConversationBar({ conversation, onShow, onNew, onExport, onForget }: ConversationBarProps) {
  const [confirming, setConfirming] = useState(false);
  const [failure, setFailure] = useState("");
  const focusAfter = useFocusIntent();
  const forgetButton = useRef<HTMLButtonElement>(null);
  const cancelButton = useRef<HTMLButtonElement>(null);
  const { shown, conversations, busy } = conversation;
  const kept = conversations.some((each) => each.id === shown.id);
  const choices = kept ? conversations : [...conversations, shown];

  function confirm() {
    setFailure("");
    setConfirming(true);
    focusAfter(() => cancelButton.current);
  }
  function cancel() {
    setConfirming(false);
    focusAfter(() => forgetButton.current);
  }
  function forget() {
    onForget().then(
      () => {
        setConfirming(false);
        focusAfter(() => document.querySelector<HTMLInputElement>("input[aria-label=Frage]"));
      },
      (reason: unknown) => setFailure(failureMessage(reason, "Löschen fehlgeschlagen")),
    );
  }

  return (
    <div className={styles.bar}>
      <div className={styles.row}>
        {choices.length > 1 && (
          <select
            className={styles.choice}
            aria-label="Unterhaltung"
            value={shown.id}
            onChange={(event) => onShow(event.target.value)}
          >
            {[...choices].reverse().map((each) => (
              <option key={each.id} value={each.id}>
                {conversationLabel(each)}
              </option>
            ))}
          </select>
        )}
        <button type="button" className={styles.button} disabled={shown.exchanges.length === 0} onClick={onNew}>
          Neue Unterhaltung
        </button>
        <button type="button" className={styles.button} disabled={shown.exchanges.length === 0} onClick={onExport}>
          Als Markdown exportieren
        </button>
        <button
          ref={forgetButton}
          type="button"
          className={styles.button}
          disabled={conversations.length === 0 || busy || confirming}
          onClick={confirm}
        >
          Verlauf löschen
        </button>
      </div>
      {confirming && (
        <div
          className={styles.confirm}
          role="alertdialog"
          aria-label="Verlauf löschen"
          aria-describedby="forget-question"
          onKeyDown={(event) => event.key === "Escape" && cancel()}
        >
          <span id="forget-question" className={styles.question}>
            {FORGET_QUESTION}
          </span>
          <button type="button" className={styles.danger} onClick={forget}>
            Löschen
          </button>
          <button
            ref={cancelButton}
            type="button"
            className={styles.button}
            onClick={cancel}
          >
            Abbrechen
          </button>
          {failure !== "" && (
            <span className={styles.failure} role="alert">
              {failure}
            </span>
          )}
        </div>
      )}
    </div>
  );
}

import { memo, useState } from "react";
import { exchangeText, type Exchange } from "@client/conversation";
import { PartialNotice } from "@ui/components/PartialNotice";
import { useAnnounce } from "@ui/components/announce-context";
import { failureMessage } from "@ui/components/failure-message";
import { AnswerCard } from "./AnswerCard";
import { INTERRUPTED } from "./ask-texts";
import { copyText } from "./copy-text";
import styles from "./ExchangeItem.module.css";
import { SourceList } from "./SourceList";

interface ExchangeItemProps {
  exchange: Exchange;
  /** It settled while the view was there: a failure is an alert, said at once. */
  live: boolean;
}

// One question with its answer and sources. A failure hides the answer, also the part
// that had arrived; an answer that broke off keeps that part, with the notice under it.
export const ExchangeItem = memo(function ExchangeItem({ exchange, live }: ExchangeItemProps) {
  const announce = useAnnounce();
  const [copied, setCopied] = useState("");
  const answering = exchange.state === "answering";

  function copy() {
    copyText(exchangeText(exchange)).then(
      () => {
        setCopied("Kopiert");
        announce("Antwort mit Quellen kopiert.");
      },
      (reason: unknown) => setCopied(failureMessage(reason, "Kopieren fehlgeschlagen")),
    );
  }

  return (
    <li className={styles.exchange}>
      <p className={styles.question}>{exchange.question}</p>
      {exchange.state === "failed" ? (
        <div className={styles.error} role={live ? "alert" : undefined}>
          {exchange.failure}
        </div>
      ) : (
        <>
          <AnswerCard text={exchange.text} receiving={answering} />
          {exchange.state === "cut-off" && (
            <div className={styles.cutOff} role={live ? "alert" : undefined}>
              {exchange.failure}
            </div>
          )}
          {exchange.state === "interrupted" && <PartialNotice text={INTERRUPTED} />}
          <PartialNotice text={exchange.sourcesLeftOut} />
          {exchange.sources.length > 0 && <SourceList sources={exchange.sources} />}
          {!answering && (
            <div className={styles.actions}>
              <button type="button" className={styles.copy} aria-label="Antwort mit Quellen kopieren" onClick={copy}>
                Kopieren
              </button>
              {copied !== "" && <span className={styles.copied}>{copied}</span>}
            </div>
          )}
        </>
      )}
    </li>
  );
});

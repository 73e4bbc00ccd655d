import { useRef, useState } from "react";
import { useFocusIntent } from "@ui/components/use-focus-intent";
import styles from "./DuplicateBanner.module.css";
import { confirmRemovalText, duplicateBannerText, unconfirmedHintsText } from "./review-texts";

interface DuplicateBannerProps {
  count: number;
  /** The hints came back after a restart and the knowledge base has not confirmed them. */
  unconfirmed: boolean;
  /** When the hints were made. */
  hintsAt?: number;
  onRemoveDuplicates: () => void;
}

// Hints the knowledge base has not confirmed since they were made may be out of date:
// removing by them asks first.
export function DuplicateBanner({ count, unconfirmed, hintsAt, onRemoveDuplicates }: DuplicateBannerProps) {
  const [asking, setAsking] = useState(false);
  const keep = useRef<HTMLButtonElement>(null);
  const remove = useRef<HTMLButtonElement>(null);
  const focusAfter = useFocusIntent();

  // The question replaces the button that asked it, and the answer the question: the
  // focus goes to the safe answer, and back.
  function ask(asks: boolean) {
    focusAfter(() => (asks ? keep.current : remove.current));
    setAsking(asks);
  }

  if (asking) {
    return (
      <div className={styles.banner} role="group" aria-label="Duplikate entfernen">
        <span className={styles.text}>{confirmRemovalText(count)}</span>
        <span className={styles.choices}>
          <button type="button" className={styles.remove} onClick={onRemoveDuplicates}>
            Entfernen
          </button>
          <button ref={keep} type="button" className={styles.keep} onClick={() => ask(false)}>
            Behalten
          </button>
        </span>
      </div>
    );
  }
  return (
    <div className={styles.banner}>
      <span className={styles.text}>
        {duplicateBannerText(count)}
        {unconfirmed && <span className={styles.since}>{" " + unconfirmedHintsText(hintsAt)}</span>}
      </span>
      <button
        ref={remove}
        type="button"
        className={styles.remove}
        onClick={() => (unconfirmed ? ask(true) : onRemoveDuplicates())}
      >
        Duplikate entfernen
      </button>
    </div>
  );
}

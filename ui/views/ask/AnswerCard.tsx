import { memo } from "react";
import type { AnswerText } from "./answer-text";
import styles from "./AnswerCard.module.css";

interface AnswerCardProps {
  /** The answer received so far, shown with its line breaks and blanks. */
  text: AnswerText;
  /** More text may come: the caret blinks after the text. */
  receiving: boolean;
}

// A block of finished lines is one text of its own, with its line breaks, which
// looks the same as the lines inside one text: the growing answer re-lays out only
// the last block, and a long answer keeps one node per block rather than per line.
const AnswerBlock = memo(function AnswerBlock({ lines }: { lines: readonly string[] }) {
  return <div className={styles.block}>{lines.join("")}</div>;
});

export function AnswerCard({ text, receiving }: AnswerCardProps) {
  return (
    <section className={styles.card} aria-label="Antwort">
      <div className={styles.heading}>Antwort aus deinem Wissen</div>
      <div className={styles.text}>
        {text.blocks.map((lines, index) => (
          <AnswerBlock key={index} lines={lines} />
        ))}
        <div>
          {text.tail}
          {receiving && <span className={styles.caret} aria-hidden="true" />}
        </div>
      </div>
    </section>
  );
}

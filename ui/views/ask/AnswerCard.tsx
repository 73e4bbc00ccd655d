import { memo } from "react";
import type { AnswerText } from "./answer-text";
import styles from "./AnswerCard.module.css";

interface AnswerCardProps {
  /** The answer received so far, shown with its line breaks and blanks. */
  text: AnswerText;
  /** More text may come: the caret blinks after the text. */
  receiving: boolean;
}

// Each finished line is a block of its own, which looks the same as a line break
// inside one text, but lets a growing answer re-lay out only its last line.
const AnswerBlock = memo(function AnswerBlock({ lines }: { lines: readonly string[] }) {
  return (
    <div className={styles.block}>
      {lines.map((line, index) => (
        <div key={index}>{line}</div>
      ))}
    </div>
  );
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

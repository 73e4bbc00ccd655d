import styles from "./AnswerCard.module.css";

interface AnswerCardProps {
  /** The answer received so far, shown with its line breaks and blanks. */
  text: string;
  /** More text may come: the caret blinks after the text. */
  receiving: boolean;
}

export function AnswerCard({ text, receiving }: AnswerCardProps) {
  return (
    <section className={styles.card} aria-label="Antwort">
      <div className={styles.heading}>Antwort aus deinem Wissen</div>
      <div className={styles.text}>
        {text}
        {receiving && <span className={styles.caret} aria-hidden="true" />}
      </div>
    </section>
  );
}

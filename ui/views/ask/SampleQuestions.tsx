import { SAMPLE_QUESTIONS } from "./ask-texts";
import styles from "./SampleQuestions.module.css";

interface SampleQuestionsProps {
  /** Puts the sample into the field and asks it at once. */
  onAsk: (sample: string) => void;
}

export function SampleQuestions({ onAsk }: SampleQuestionsProps) {
  return (
    <div className={styles.row}>
      {SAMPLE_QUESTIONS.map((sample) => (
        <button key={sample} type="button" className={styles.sample} onClick={() => onAsk(sample)}>
          {sample}
        </button>
      ))}
    </div>
  );
}

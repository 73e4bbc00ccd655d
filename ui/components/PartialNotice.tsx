import styles from "./PartialNotice.module.css";

interface PartialNoticeProps {
  /** What is missing from what the view shows; nothing is drawn for "". */
  text: string;
}

// Beside what the view could show: part of the backend's answer is missing from it
// (items left out as unreadable, an answer cut off).
export function PartialNotice({ text }: PartialNoticeProps) {
  if (text === "") return null;
  return (
    <p className={styles.notice} role="status">
      {text}
    </p>
  );
}

import styles from "./PartialNotice.module.css";

interface PartialNoticeProps {
  /** What is missing from what the view shows, or not kept; nothing is drawn for "". */
  text: string;
}

// Beside what the view could show: part of it is missing (items of the backend's
// answer left out as unreadable, an answer cut off) or will not be kept.
export function PartialNotice({ text }: PartialNoticeProps) {
  if (text === "") return null;
  return (
    <p className={styles.notice} role="status">
      {text}
    </p>
  );
}

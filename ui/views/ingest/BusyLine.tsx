import styles from "./BusyLine.module.css";

interface BusyLineProps {
  text: string;
  /** Shows the turning ring before the text. */
  spin: boolean;
}

export function BusyLine({ text, spin }: BusyLineProps) {
  return (
    <div className={styles.line} role="status">
      {/* "spin" is the page's global turning animation */}
      {spin && <span className={`${styles.spinner} spin`} aria-hidden="true" />}
      <span>{text}</span>
    </div>
  );
}

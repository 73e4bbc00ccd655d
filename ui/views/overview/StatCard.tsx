import styles from "./StatCard.module.css";
import { CapsText } from "@ui/components/CapsText";

/** Colours a value may take instead of the main text colour. */
export type ValueColor = "success" | "danger" | "secondary";

interface StatCardProps {
  label: string;
  value: string;
  hint: string;
  valueColor?: ValueColor;
}

export function StatCard({ label, value, hint, valueColor }: StatCardProps) {
  return (
    <div className={styles.card}>
      <div className={styles.label}>
        <CapsText text={label} />
      </div>
      <div className={valueColor ? `${styles.value} ${styles[valueColor]}` : styles.value}>{value}</div>
      <div className={styles.hint}>{hint}</div>
    </div>
  );
}

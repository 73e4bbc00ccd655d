import { statusSymbol } from "./overview-figures";
import styles from "./StatusRow.module.css";

interface StatusRowProps {
  ok: boolean;
  label: string;
  hint?: string;
  /** A missing optional item: amber dash instead of a red cross. */
  warnOnly: boolean;
}

export function StatusRow({ ok, label, hint, warnOnly }: StatusRowProps) {
  const symbol = statusSymbol(ok, warnOnly);
  return (
    <div className={styles.row}>
      <span className={`${styles.symbol} ${styles[symbol.tone]}`}>{symbol.glyph}</span>
      {/* label and hint wrap together as one run of text */}
      <span className={styles.label}>
        {label}
        {hint !== undefined && <span className={styles.hint}>{" · " + hint}</span>}
      </span>
    </div>
  );
}

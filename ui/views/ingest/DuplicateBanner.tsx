import styles from "./DuplicateBanner.module.css";
import { duplicateBannerText } from "./review-texts";

interface DuplicateBannerProps {
  count: number;
  onRemoveDuplicates: () => void;
}

export function DuplicateBanner({ count, onRemoveDuplicates }: DuplicateBannerProps) {
  return (
    <div className={styles.banner}>
      <span className={styles.text}>{duplicateBannerText(count)}</span>
      <button type="button" className={styles.remove} onClick={onRemoveDuplicates}>
        Duplikate entfernen
      </button>
    </div>
  );
}

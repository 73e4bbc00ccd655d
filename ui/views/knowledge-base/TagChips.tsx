import type { TagCount } from "./tag-list";
import styles from "./TagChips.module.css";

interface TagChipsProps {
  tags: readonly TagCount[];
  /** A selected tag that is not in `tags` leaves every chip inactive but "alle". */
  selected: string | undefined;
  onSelect: (tag: string | undefined) => void;
}

const chipClass = (active: boolean) => (active ? `${styles.chip} ${styles.active}` : styles.chip);

export function TagChips({ tags, selected, onSelect }: TagChipsProps) {
  return (
    <div className={styles.row} role="group" aria-label="Tags">
      <button
        type="button"
        className={chipClass(selected === undefined)}
        aria-pressed={selected === undefined}
        onClick={() => onSelect(undefined)}
      >
        alle
      </button>
      {tags.map(({ tag, count }) => (
        <button
          key={tag}
          type="button"
          className={chipClass(tag === selected)}
          aria-pressed={tag === selected}
          // The active chip lets go of its tag.
          onClick={() => onSelect(tag === selected ? undefined : tag)}
        >
          {"#" + tag + " "}
          <span className={styles.count}>{count}</span>
        </button>
      ))}
    </div>
  );
}

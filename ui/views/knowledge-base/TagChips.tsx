import { useRef, type KeyboardEvent } from "react";
import { rovingTarget } from "./roving-target";
import type { TagCount } from "./tag-list";
import styles from "./TagChips.module.css";

interface TagChipsProps {
  tags: readonly TagCount[];
  /** A selected tag that is not in `tags` leaves every chip inactive but "alle". */
  selected: string | undefined;
  onSelect: (tag: string | undefined) => void;
}

const chipClass = (active: boolean) => (active ? `${styles.chip} ${styles.active}` : styles.chip);

// One tab stop for the whole row, on the active chip; the arrow keys, Home and End
// move between the chips, Enter and Space choose.
export function TagChips({ tags, selected, onSelect }: TagChipsProps) {
  const row = useRef<HTMLDivElement>(null);
  const chosen = selected !== undefined && tags.some(({ tag }) => tag === selected) ? selected : undefined;

  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    const chips = [...(row.current?.querySelectorAll<HTMLButtonElement>("button") ?? [])];
    const target = rovingTarget(event.key, chips.indexOf(event.target as HTMLButtonElement), chips.length);
    if (target === undefined) return;
    event.preventDefault();
    chips.forEach((chip, index) => (chip.tabIndex = index === target ? 0 : -1));
    chips[target].focus();
  }

  return (
    <div ref={row} className={styles.row} role="toolbar" aria-label="Tags" onKeyDown={onKeyDown}>
      <button
        type="button"
        className={chipClass(selected === undefined)}
        aria-pressed={selected === undefined}
        tabIndex={chosen === undefined ? 0 : -1}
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
          tabIndex={tag === chosen ? 0 : -1}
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

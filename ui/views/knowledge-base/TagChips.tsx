import { useRef, type KeyboardEvent } from "react";
import { rovingTarget } from "./roving-target";
import { tagOffer, type TagCount } from "./tag-list";
import styles from "./TagChips.module.css";

interface TagChipsProps {
  /** Every tag, the most used first. */
  tags: readonly TagCount[];
  /** A selected tag that is not in `tags` leaves every chip inactive but "alle". */
  selected: string | undefined;
  onSelect: (tag: string | undefined) => void;
}

const chipClass = (active: boolean) => (active ? `${styles.chip} ${styles.active}` : styles.chip);

// One tab stop for the chips, on the active one; the arrow keys, Home and End move
// between them, Enter and Space choose. The tags beyond the chips are offered in a
// list of their own after them, which keeps its own keys.
export function TagChips({ tags, selected, onSelect }: TagChipsProps) {
  const row = useRef<HTMLDivElement>(null);
  const { chips, rest } = tagOffer(tags, selected);
  const chosen = selected !== undefined && chips.some(({ tag }) => tag === selected) ? selected : undefined;

  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    const buttons = [...(row.current?.querySelectorAll<HTMLButtonElement>("button") ?? [])];
    const target = rovingTarget(event.key, buttons.indexOf(event.target as HTMLButtonElement), buttons.length);
    if (target === undefined) return;
    event.preventDefault();
    buttons.forEach((chip, index) => (chip.tabIndex = index === target ? 0 : -1));
    buttons[target].focus();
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
      {chips.map(({ tag, count }) => (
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
      {rest.length > 0 && (
        <select
          className={styles.more}
          aria-label={"Weitere Tags (" + rest.length + ")"}
          value=""
          onChange={(event) => onSelect(event.target.value)}
        >
          <option value="" disabled>
            {"+ " + rest.length + " weitere"}
          </option>
          {rest.map(({ tag, count }) => (
            <option key={tag} value={tag}>
              {"#" + tag + " (" + count + ")"}
            </option>
          ))}
        </select>
      )}
    </div>
  );
}

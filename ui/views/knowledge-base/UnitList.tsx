import { defaultRangeExtractor, useVirtualizer, type Range } from "@tanstack/react-virtual";
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type FocusEvent, type ReactNode } from "react";
import { keptIndexes, withKept } from "./kept-range";
import { offsetWithin, scrollParentOf } from "./scroll-viewport";
import styles from "./UnitList.module.css";

// A typical card's height with its gap, until the card has been measured.
const ESTIMATED_HEIGHT = 110;
const GAP = 8;
// Cards mounted beyond each edge of the view, so that scrolling and moving the
// keyboard focus from card to card find the next card already there.
const OVERSCAN = 6;

interface Viewport {
  scroller: HTMLElement;
  /** The list's top within the scroller's content. */
  margin: number;
}

const sameViewport = (a: Viewport | null, b: Viewport | null) =>
  a === b || (a !== null && b !== null && a.scroller === b.scroller && a.margin === b.margin);

interface UnitListProps<T> {
  items: readonly T[];
  keyOf: (item: T) => string;
  /** Items whose cards stay mounted out of sight (being edited or confirmed). */
  kept: ReadonlySet<string>;
  /** The list's name for assistive technology. */
  label: string;
  children: (item: T) => ReactNode;
}

// Only the cards in and near sight are mounted, so a keystroke that changes the list
// costs the cards on screen, not the length of the list. A list whose view has no
// height (not laid out) shows every card, since it cannot know which are in sight.
// The list tells assistive technology its full length and each mounted card's place,
// since most cards are not in the document.
export function UnitList<T>({ items, keyOf, kept, label, children }: UnitListProps<T>) {
  const listRef = useRef<HTMLDivElement>(null);
  // undefined: not yet measured; null: no view to window to.
  const [viewport, setViewport] = useState<Viewport | null>();
  const [focused, setFocused] = useState<string>();

  // After every render: what stands above the list (an error, the tags) may have
  // changed its place. The update keeps the same object when nothing moved, so
  // React stops there.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const list = listRef.current;
    if (list === null) return;
    const scroller = scrollParentOf(list);
    const next = scroller !== null && scroller.clientHeight > 0 ? { scroller, margin: offsetWithin(list, scroller) } : null;
    setViewport((last) => (last !== undefined && sameViewport(last, next) ? last : next));
  });

  const alwaysMounted = useMemo(() => {
    const keys = new Set(kept);
    if (focused !== undefined) keys.add(focused);
    return keptIndexes(items, keyOf, keys);
  }, [items, keyOf, kept, focused]);

  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => viewport?.scroller ?? null,
    estimateSize: () => ESTIMATED_HEIGHT,
    gap: GAP,
    overscan: OVERSCAN,
    scrollMargin: viewport?.margin ?? 0,
    // Kept the same while the items stay, so the list's measurements are not made
    // anew at every render of a long list.
    getItemKey: useCallback((index: number) => keyOf(items[index]), [items, keyOf]),
    rangeExtractor: useCallback((range: Range) => withKept(defaultRangeExtractor(range), alwaysMounted), [alwaysMounted]),
    enabled: viewport !== null,
  });

  const onFocus = (key: string) => () => setFocused(key);
  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget)) setFocused(undefined);
  };

  if (viewport === null) {
    return (
      <div ref={listRef} className={styles.flow} role="list" aria-label={label}>
        {items.map((item, index) => (
          <div key={keyOf(item)} role="listitem" aria-setsize={items.length} aria-posinset={index + 1}>
            {children(item)}
          </div>
        ))}
      </div>
    );
  }

  const margin = viewport?.margin ?? 0;
  return (
    <div
      ref={listRef}
      className={styles.windowed}
      style={{ height: virtualizer.getTotalSize() }}
      role="list"
      aria-label={label}
    >
      {viewport !== undefined &&
        virtualizer.getVirtualItems().map((slot) => (
          <div
            key={slot.key}
            ref={virtualizer.measureElement}
            data-index={slot.index}
            role="listitem"
            aria-setsize={items.length}
            aria-posinset={slot.index + 1}
            className={styles.slot}
            style={{ transform: `translateY(${slot.start - margin}px)` }}
            onFocus={onFocus(String(slot.key))}
            onBlur={onBlur}
          >
            {children(items[slot.index])}
          </div>
        ))}
    </div>
  );
}

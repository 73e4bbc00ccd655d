// Keeps the end of the conversation in sight while an answer grows, unless the user
// has scrolled away from it; then the view offers to go back to the end.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

// Within this distance of the end counts as at the end (a line of text, roughly).
const AT_END_PX = 24;
// A scroll this soon after the user's wheel, touch, key or pointer is the user's.
const USER_SCROLL_MS = 600;
const SCROLL_KEYS = new Set(["ArrowUp", "PageUp", "Home", "ArrowDown", "PageDown", "End", " "]);

function scrollerOf(element: HTMLElement | null): HTMLElement | null {
  for (let node = element?.parentElement ?? null; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === "auto" || overflow === "scroll") return node;
  }
  return document.scrollingElement instanceof HTMLElement ? document.scrollingElement : null;
}

export interface EndInSight {
  /** The user has scrolled away from the end: offer "zum Ende". */
  away: boolean;
  /** Scrolls to the end and follows it again. */
  toEnd: () => void;
}

/**
 * `content`: the element whose end is kept in sight; `version` changes whenever it
 * grows; `cover`: what stands over the bottom of the scrolled region (the question
 * row), which the end must stay above. Following starts at the end on the first
 * render and again with `toEnd`.
 *
 * The view scrolls only once the end would go under the cover, and then to the very
 * bottom: with room left below the end while it grows, the text moves in steps of
 * that room rather than line by line, so a reader is not shaken at every line, and
 * the view is repainted whole once per step rather than once per line.
 */
export function useEndInSight(
  content: RefObject<HTMLElement | null>,
  version: unknown,
  cover: RefObject<HTMLElement | null>,
): EndInSight {
  const following = useRef(true);
  const [away, setAway] = useState(false);

  const scrollToEnd = useCallback(() => {
    const scroller = scrollerOf(content.current);
    if (scroller) scroller.scrollTop = scroller.scrollHeight;
  }, [content]);

  const keepInSight = useCallback(() => {
    const end = content.current?.getBoundingClientRect().bottom;
    const scroller = scrollerOf(content.current);
    if (end === undefined || !scroller) return;
    const visibleBottom = cover.current?.getBoundingClientRect().top ?? scroller.getBoundingClientRect().bottom;
    if (end > visibleBottom) scrollToEnd();
  }, [content, cover, scrollToEnd]);

  // Only the user moves away from the end: a scroll upwards that follows their wheel,
  // touch, scroll key or pointer. The page's own scrolling, and the engine's when the
  // layout changes (parts laid out late, a shorter conversation), never do.
  useEffect(() => {
    const scroller = scrollerOf(content.current);
    if (!scroller) return;
    let lastTop = scroller.scrollTop;
    let userAt = -Infinity;
    let pointerDown = false;
    const byUser = () => (userAt = performance.now());
    const onKey = (event: KeyboardEvent) => SCROLL_KEYS.has(event.key) && byUser();
    const onPointerDown = () => {
      pointerDown = true;
      byUser();
    };
    const onPointerUp = () => (pointerDown = false);
    const onScroll = () => {
      const fromEnd = scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight;
      const theUsers = pointerDown || performance.now() - userAt < USER_SCROLL_MS;
      if (fromEnd <= AT_END_PX) following.current = true;
      else if (theUsers && scroller.scrollTop < lastTop) following.current = false;
      lastTop = scroller.scrollTop;
      setAway(!following.current);
    };
    const inputs = [
      ["wheel", byUser],
      ["touchmove", byUser],
      ["keydown", onKey],
      ["pointerdown", onPointerDown],
    ] as const;
    for (const [name, listener] of inputs) scroller.addEventListener(name, listener as EventListener, { passive: true });
    window.addEventListener("pointerup", onPointerUp);
    scroller.addEventListener("scroll", onScroll, { passive: true });
    // Parts laid out late (out of sight at first) change the height after the render.
    const resized =
      typeof ResizeObserver === "undefined"
        ? undefined
        : new ResizeObserver(() => {
            if (following.current) keepInSight();
          });
    if (content.current) resized?.observe(content.current);
    return () => {
      for (const [name, listener] of inputs) scroller.removeEventListener(name, listener as EventListener);
      window.removeEventListener("pointerup", onPointerUp);
      scroller.removeEventListener("scroll", onScroll);
      resized?.disconnect();
    };
  }, [content, keepInSight]);

  useLayoutEffect(() => {
    if (following.current) keepInSight();
  }, [version, keepInSight]);

  const toEnd = useCallback(() => {
    following.current = true;
    setAway(false);
    scrollToEnd();
  }, [scrollToEnd]);

  return { away, toEnd };
}

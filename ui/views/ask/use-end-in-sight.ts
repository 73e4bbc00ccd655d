// Keeps the end of the conversation in sight while an answer grows, unless the user
// has scrolled away from it; then the view offers to go back to the end.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

// Within this distance of the end counts as at the end (a line of text, roughly).
const AT_END_PX = 24;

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
 * grows. Following starts at the end on the first render and again with `toEnd`.
 */
export function useEndInSight(content: RefObject<HTMLElement | null>, version: unknown): EndInSight {
  const following = useRef(true);
  const [away, setAway] = useState(false);

  const scrollToEnd = useCallback(() => {
    const scroller = scrollerOf(content.current);
    if (scroller) scroller.scrollTop = scroller.scrollHeight;
  }, [content]);

  // Only the user moves away from the end: a scroll that goes up. The page's own
  // scrolling always goes down, and growth below does not scroll at all.
  useEffect(() => {
    const scroller = scrollerOf(content.current);
    if (!scroller) return;
    let lastTop = scroller.scrollTop;
    const onScroll = () => {
      const fromEnd = scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight;
      if (fromEnd <= AT_END_PX) following.current = true;
      else if (scroller.scrollTop < lastTop) following.current = false;
      lastTop = scroller.scrollTop;
      setAway(!following.current);
    };
    scroller.addEventListener("scroll", onScroll, { passive: true });
    // Parts laid out late (out of sight at first) change the height after the render.
    const resized =
      typeof ResizeObserver === "undefined"
        ? undefined
        : new ResizeObserver(() => {
            if (following.current) scrollToEnd();
          });
    if (content.current) resized?.observe(content.current);
    return () => {
      scroller.removeEventListener("scroll", onScroll);
      resized?.disconnect();
    };
  }, [content, scrollToEnd]);

  useLayoutEffect(() => {
    if (following.current) scrollToEnd();
  }, [version, scrollToEnd]);

  const toEnd = useCallback(() => {
    following.current = true;
    setAway(false);
    scrollToEnd();
  }, [scrollToEnd]);

  return { away, toEnd };
}

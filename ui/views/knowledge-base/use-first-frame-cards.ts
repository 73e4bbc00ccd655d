import { useEffect, useRef, useState } from "react";
import { firstFrameCards } from "./first-frame-cards";

// The first frame after a change mounts more new cards than a tall window shows
// (cards are at least ~70 px high); each later frame as many as are mounted, up to
// a number whose frame a keystroke can still wait behind.
const FIRST_FRAME_NEW_CARDS = 24;
const LATER_FRAME_NEW_CARDS = 96;

// After the frame now being drawn has been painted.
function afterNextPaint(run: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  if (typeof requestAnimationFrame !== "function") {
    timer = setTimeout(run, 0);
    return () => clearTimeout(timer);
  }
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(run, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}

interface Growth<T> {
  /** The list whose cards are being mounted frame by frame. */
  list: readonly T[];
  frame: number;
}

/**
 * The cards to render now: those already mounted plus the first few new ones in
 * list order; the rest follow in the frames after.
 */
export function useFirstFrameCards<T>(shown: readonly T[], keyOf: (item: T) => string): readonly T[] {
  const mounted = useRef<ReadonlySet<string>>(new Set());
  const [growth, setGrowth] = useState<Growth<T>>();
  const budget =
    growth?.list === shown
      ? Math.min(LATER_FRAME_NEW_CARDS, Math.max(FIRST_FRAME_NEW_CARDS, mounted.current.size))
      : FIRST_FRAME_NEW_CARDS;
  const rendered = firstFrameCards(shown, keyOf, mounted.current, budget);

  useEffect(() => {
    mounted.current = new Set(rendered.map(keyOf));
    if (rendered === shown) return;
    return afterNextPaint(() => setGrowth((last) => ({ list: shown, frame: (last?.frame ?? 0) + 1 })));
  }, [rendered, shown, keyOf]);

  return rendered;
}

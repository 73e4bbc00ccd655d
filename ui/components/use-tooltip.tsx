import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode, type Ref, type RefCallback } from "react";
import { createPortal } from "react-dom";
import styles from "./tooltip.module.css";

// The gap between a control and its tooltip, and the least margin to the window's edge.
const GAP = 6;
const MARGIN = 4;
// Time to move the pointer from the control onto its tooltip without losing it.
const LEAVE_GRACE_MS = 150;

export interface Tooltip<T extends HTMLElement> {
  /** Spread onto the control; `ref` is the control's element. */
  anchor: {
    ref: RefCallback<T>;
    onPointerEnter: () => void;
    onPointerLeave: () => void;
    onFocus: () => void;
    onBlur: () => void;
    onKeyDown: (event: { key: string }) => void;
  };
  /** Rendered anywhere beside the control: the tooltip while it shows. */
  tooltip: ReactNode;
}

// A tooltip of the page's own, in place of the web view's: it shows while the pointer
// rests on the control or the keyboard's focus is on it, stays while the pointer moves
// onto it, goes with Escape, with the control and when anything scrolls. It stands
// above the control (below where there is no room), drawn over everything, so that no
// box it sits in cuts it off. Assistive technology reads the control's own name,
// which holds the same words.
export function useTooltip<T extends HTMLElement>(text: string, forwardRef?: Ref<T>): Tooltip<T> {
  const control = useRef<T | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const [shown, setShown] = useState(false);
  const [place, setPlace] = useState<{ left: number; top: number }>();
  const leaving = useRef<ReturnType<typeof setTimeout>>(undefined);

  const show = useCallback(() => {
    clearTimeout(leaving.current);
    setShown(true);
  }, []);
  const hide = useCallback(() => {
    clearTimeout(leaving.current);
    setShown(false);
    setPlace(undefined);
  }, []);
  const hideSoon = useCallback(() => {
    clearTimeout(leaving.current);
    leaving.current = setTimeout(hide, LEAVE_GRACE_MS);
  }, [hide]);

  useEffect(() => () => clearTimeout(leaving.current), []);

  // Placed once its size is known.
  useLayoutEffect(() => {
    if (!shown || control.current === null || box.current === null) return;
    const { width, height } = box.current.getBoundingClientRect();
    setPlace(placeBeside(control.current, width, height));
  }, [shown, text]);

  // A scroll moves the control away from where its tooltip stands.
  useEffect(() => {
    if (!shown) return;
    window.addEventListener("scroll", hide, { capture: true, passive: true });
    return () => window.removeEventListener("scroll", hide, { capture: true });
  }, [shown, hide]);

  const ref = useCallback(
    (element: T | null) => {
      control.current = element;
      if (typeof forwardRef === "function") forwardRef(element);
      else if (forwardRef) forwardRef.current = element;
    },
    [forwardRef],
  );

  const tooltip =
    shown &&
    createPortal(
      <div
        ref={box}
        className={styles.tooltip}
        aria-hidden="true"
        data-tooltip=""
        style={place ? { left: place.left, top: place.top } : { visibility: "hidden", left: 0, top: 0 }}
        onPointerEnter={show}
        onPointerLeave={hideSoon}
      >
        {text}
      </div>,
      document.body,
    );

  return {
    anchor: {
      ref,
      onPointerEnter: show,
      onPointerLeave: hideSoon,
      // Only the keyboard's focus: a click gives the focus too, and the pointer is there already.
      onFocus: () => {
        if (keyboardFocus(control.current)) show();
      },
      onBlur: hide,
      onKeyDown: (event) => {
        if (event.key === "Escape") hide();
      },
    },
    tooltip,
  };
}

const CONTROLS = "button, input, select, textarea, a[href], [role=button], [tabindex='0']";
// How far a place slides at a time along a side of the control.
const SLIDE_STEP = 4;

interface Place {
  left: number;
  top: number;
}

// Where in the window the tooltip covers no other control, so that nothing is hidden
// under it: above the control, below it, or beside it, slid along that side as far as
// needed, the place nearest to the control winning (above before below before the
// sides). Where every place covers one, above the control, or below it at the top.
function placeBeside(control: HTMLElement, width: number, height: number): { left: number; top: number } {
  const anchor = control.getBoundingClientRect();
  const room = { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight };
  const fits = (place: Place) =>
    place.top >= MARGIN &&
    place.left >= MARGIN &&
    place.top + height <= room.height - MARGIN &&
    place.left + width <= room.width - MARGIN;
  const others = [...document.querySelectorAll<HTMLElement>(CONTROLS)]
    .filter((other) => other !== control && !other.contains(control))
    .map((other) => other.getBoundingClientRect())
    .filter((rect) => rect.width > 0 && rect.height > 0);
  const covers = (place: Place) =>
    others.some(
      (rect) =>
        place.left < rect.right && place.left + width > rect.left && place.top < rect.bottom && place.top + height > rect.top,
    );
  const centre = { x: anchor.left + anchor.width / 2, y: anchor.top + anchor.height / 2 };
  const sides: { place: (offset: number) => Place; penalty: number; along: "x" | "y" }[] = [
    { place: (x) => ({ left: x, top: anchor.top - GAP - height }), penalty: 0, along: "x" },
    { place: (x) => ({ left: x, top: anchor.bottom + GAP }), penalty: 1, along: "x" },
    { place: (y) => ({ left: anchor.left - GAP - width, top: y }), penalty: 2, along: "y" },
    { place: (y) => ({ left: anchor.right + GAP, top: y }), penalty: 3, along: "y" },
  ];
  let best: { place: Place; cost: number } | undefined;
  for (const side of sides) {
    const [size, limit] = side.along === "x" ? [width, room.width] : [height, room.height];
    for (let offset = MARGIN; offset <= limit - size - MARGIN; offset += SLIDE_STEP) {
      const place = side.place(offset);
      if (!fits(place) || covers(place)) continue;
      const cost = Math.hypot(place.left + width / 2 - centre.x, place.top + height / 2 - centre.y) + side.penalty;
      if (best === undefined || cost < best.cost) best = { place, cost };
    }
  }
  if (best) return best.place;
  const left = Math.max(MARGIN, Math.min(centre.x - width / 2, room.width - width - MARGIN));
  const above = anchor.top - GAP - height;
  return { left, top: above >= MARGIN ? above : anchor.bottom + GAP };
}

function keyboardFocus(element: HTMLElement | null): boolean {
  try {
    return element?.matches(":focus-visible") ?? false;
  } catch {
    return false; // an engine that does not know the selector
  }
}

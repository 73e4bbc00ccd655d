import { useCallback, useLayoutEffect, useRef } from "react";

/** Finds where the focus goes: an element; null for nowhere; undefined for not yet. */
export type FocusFinder = () => HTMLElement | null | undefined;

// Where the focus goes once the render that an action caused is on screen: the
// action removed or replaced the focused control, and the focus must not fall to
// the document. The finder runs after each render of the component until it
// answers, and a newer intent replaces it.
export function useFocusIntent(): (find: FocusFinder) => void {
  const pending = useRef<FocusFinder>(undefined);
  useLayoutEffect(() => {
    const find = pending.current;
    if (find === undefined) return;
    const target = find();
    if (target === undefined) return;
    pending.current = undefined;
    target?.focus();
  });
  return useCallback((find: FocusFinder) => {
    pending.current = find;
  }, []);
}

/** The focus is on no control: it fell to the document when its control went. */
export function focusDropped(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || !active.isConnected;
}

/** The card of a unit within a list of unit cards (data-unit-id), or null. */
export function unitCardIn(list: HTMLElement | null, id: string): HTMLElement | null {
  const cards = list?.querySelectorAll<HTMLElement>("[data-unit-id]") ?? [];
  return [...cards].find((card) => card.dataset.unitId === id) ?? null;
}

const FOCUSABLE = "button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea, a[href], [tabindex='0']";

/** The first control after `element` in document order, outside it and shown (a
 *  narrow window's style hides some, such as the folded sidebar's items). */
export function focusableAfter(element: HTMLElement): HTMLElement | null {
  const controls = [...document.querySelectorAll<HTMLElement>(FOCUSABLE)];
  return (
    controls.find(
      (control) =>
        !element.contains(control) &&
        (element.compareDocumentPosition(control) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0 &&
        shown(control),
    ) ?? null
  );
}

// Where the engine cannot tell (jsdom), a control counts as shown.
function shown(control: HTMLElement): boolean {
  return typeof control.checkVisibility !== "function" || control.checkVisibility();
}

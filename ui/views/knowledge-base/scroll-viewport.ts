// Where a list inside a scrolling view stands: the nearest ancestor that scrolls it
// and how far below that ancestor's scrolled content top the list begins.

const SCROLLING = new Set(["auto", "scroll", "overlay"]);

/** The nearest ancestor that scrolls vertically, if any. */
export function scrollParentOf(element: HTMLElement): HTMLElement | null {
  for (let parent = element.parentElement; parent !== null; parent = parent.parentElement) {
    if (SCROLLING.has(getComputedStyle(parent).overflowY)) return parent;
  }
  return null;
}

/** The list's top within the scroller's scrolled content, in CSS pixels. */
export function offsetWithin(element: HTMLElement, scroller: HTMLElement): number {
  const contentTop = scroller.getBoundingClientRect().top + scroller.clientTop - scroller.scrollTop;
  return element.getBoundingClientRect().top - contentTop;
}

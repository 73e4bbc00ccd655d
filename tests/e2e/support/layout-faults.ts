// What a person cannot use in the page as it stands, judged inside the page itself so
// that Chromium (page.evaluate) and the real window (WebDriver's execute) apply the
// same rules. Each fault is one line naming the element:
// - the page, or any box in it, scrolls sideways: only vertical scrolling may be needed;
// - the page scrolls as a whole around a box that fills the window and scrolls itself;
// - a control, scrolled into sight, does not fit into the window's width;
// - a control cannot be hit: the point at its centre belongs to something else (a
//   tooltip, another control), or to the overlay scrollbar that an engine draws over
//   the right edge of a scrolling box;
// - a control is smaller than 24 × 24 CSS px.
// The function must stay free of closures and of syntax that needs transpiling away.

export function layoutFaults(): string[] {
  // An overlay scrollbar takes this much of its box's right edge while hovered.
  const OVERLAY_SCROLLBAR = 21;
  const MINIMUM_TARGET = 24;
  const nameOf = (element: Element) => {
    const html = element as HTMLElement;
    const name =
      element.getAttribute("aria-label") ?? (html.innerText || element.textContent || "").replace(/\s+/g, " ").trim();
    const classes = typeof html.className === "string" && html.className ? "." + html.className.split(" ")[0] : "";
    return element.tagName.toLowerCase() + classes + (name ? ` "${name.slice(0, 40)}"` : "");
  };
  const faults: string[] = [];
  const width = document.documentElement.clientWidth;

  if (document.documentElement.scrollWidth > width + 1) {
    faults.push(`the page scrolls sideways: ${document.documentElement.scrollWidth} px in ${width}`);
  }
  const root = document.documentElement;
  const pageScrolls = root.scrollHeight > root.clientHeight + 1;
  for (const element of document.body.querySelectorAll("*")) {
    const style = getComputedStyle(element);
    const ownScroller = style.overflowY === "auto" || style.overflowY === "scroll";
    if (pageScrolls && ownScroller && element.getBoundingClientRect().height >= root.clientHeight - 1) {
      faults.push(`the page scrolls as a whole beside ${nameOf(element)}: ${root.scrollHeight} px in ${root.clientHeight}`);
    }
    if ((style.overflowX === "auto" || style.overflowX === "scroll") && element.scrollWidth > element.clientWidth + 1) {
      faults.push(`${nameOf(element)} scrolls sideways: ${element.scrollWidth} px in ${element.clientWidth}`);
    }
  }

  const controls = [
    ...document.querySelectorAll<HTMLElement>("button, input, select, textarea, a[href], [role=button], [tabindex='0']"),
  ].filter((control) => {
    const style = getComputedStyle(control);
    return style.visibility !== "hidden" && control.getClientRects().length > 0;
  });
  for (const control of controls) {
    control.scrollIntoView({ block: "center", inline: "nearest" });
    const box = control.getBoundingClientRect();
    // Placed above the document, it shows only while it has the focus (the skip link).
    if (box.bottom + scrollY <= 0) continue;
    if (box.width < MINIMUM_TARGET - 0.5 || box.height < MINIMUM_TARGET - 0.5) {
      faults.push(`${nameOf(control)} is a small target: ${box.width.toFixed(1)} × ${box.height.toFixed(1)} px`);
    }
    if (box.left < -1 || box.right > width + 1) {
      faults.push(`${nameOf(control)} does not fit: ${Math.round(box.left)}…${Math.round(box.right)} in ${width}`);
      continue;
    }
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const hit = document.elementFromPoint(x, y);
    if (!hit || !(control === hit || control.contains(hit))) {
      faults.push(`${nameOf(control)} is covered at its centre by ${hit ? nameOf(hit) : "nothing"}`);
      continue;
    }
    for (let scroller = control.parentElement; scroller; scroller = scroller.parentElement) {
      const style = getComputedStyle(scroller);
      const scrolls =
        (style.overflowY === "auto" || style.overflowY === "scroll") && scroller.scrollHeight > scroller.clientHeight + 1;
      if (!scrolls) continue;
      const borders = parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
      const overlay = scroller.offsetWidth - scroller.clientWidth - borders < 1;
      const edge = scroller.getBoundingClientRect().right - parseFloat(style.borderRightWidth);
      if (overlay && x > edge - OVERLAY_SCROLLBAR) {
        faults.push(`${nameOf(control)} lies under the scrollbar of ${nameOf(scroller)}`);
      }
    }
  }
  return faults;
}

// The same, as the body of a WebDriver script.
export const layoutFaultsScript = `return (${layoutFaults.toString()})();`;

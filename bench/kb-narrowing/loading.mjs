// Runs in the page before its script (an init script): watches the knowledge base
// view's subtitle and keeps, in ms since the navigation began, when the first units
// and when all `total` units were painted: the frame after the subtitle first showed
// a count, and the frame after it showed the total as complete. Self-contained,
// since it is sent to the page as its source text.
export function watchLoading(total) {
  const marks = {};
  const painted = (key) =>
    requestAnimationFrame(() => setTimeout(() => (marks[key] = performance.now()), 0));
  const look = () => {
    const text = document.querySelector("h1 + p")?.textContent ?? "";
    if (marks.firstSeen === undefined && /\d/.test(text)) {
      marks.firstSeen = performance.now();
      painted("first");
    }
    if (marks.allSeen === undefined && text === `${total} Wissens-Einheiten`) {
      marks.allSeen = performance.now();
      painted("all");
    }
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, characterData: true });
  window.__kbLoading = marks;
}

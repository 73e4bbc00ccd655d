// Runs inside the page (Chromium through Playwright, WebKitGTK through WebDriver):
// types the query into the knowledge base's search field key by key and erases it
// again, `rounds` times after one warm-up round (or as many more as it takes for
// `leastChanging` keystrokes that change the list), one key every `paceMs` like a fast
// typist. Each keystroke is timed from the input event to the frame that shows its
// result painted: the animation frame after the event, then a task after that frame.
// Its work alone leaves out the wait for the frame: the event's handling (with the
// render React does at its end) plus the time from the frame's start to its end.
// For the keystrokes that change the list, the two parts of that work are also kept
// apart: the script's (event and render) and the frame's (style, layout, paint).
// The list's length is the count its subtitle gives at that frame. Each measured keystroke's
// wall-clock start is kept too, for timing it to the screen from outside the page.
// Self-contained, since it is sent to the page as its source text.
export function measureKeystrokes(query, rounds, paceMs, floorBetween = false, leastChanging = 0) {
  const field = document.querySelector("input[aria-label='Suche']");
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  // The count the subtitle gives ("n von m", or m alone) is what the list holds.
  const listed = () => Number(/^(\d+)/.exec(document.querySelector("h1 + p")?.textContent ?? "")?.[1] ?? NaN);
  const steps = [];
  for (let i = 1; i <= query.length; i++) steps.push(query.slice(0, i));
  for (let i = query.length - 1; i >= 0; i--) steps.push(query.slice(0, i));
  const painted = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const frameStart = performance.now();
        setTimeout(() => resolve({ frameStart, end: performance.now() }), 0);
      }),
    );
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  return (async () => {
    const all = [];
    const changing = [];
    const work = [];
    const changingScript = [];
    const changingFrame = [];
    const sent = [];
    const floor = [];
    const counts = new Set();
    const view = document.querySelector("main");
    let cards = listed();
    // More rounds than asked until `leastChanging` keystrokes changed the list (a list
    // that never changes ends after ten times the rounds).
    for (let round = 0; round <= rounds || (changing.length < leastChanging && round <= 10 * rounds); round++) {
      for (const value of steps) {
        const start = performance.now();
        const sentAt = performance.timeOrigin + start;
        setValue.call(field, value);
        field.dispatchEvent(new Event("input", { bubbles: true }));
        await null;
        const handled = performance.now();
        const { frameStart, end } = await painted();
        const total = listed();
        if (round > 0) {
          all.push(end - start);
          work.push(handled - start + (end - frameStart));
          sent.push({ at: sentAt, changing: total !== cards });
          if (total !== cards) {
            changing.push(end - start);
            changingScript.push(handled - start);
            changingFrame.push(end - frameStart);
          }
        }
        cards = total;
        counts.add(total);
        if (!floorBetween) {
          await pause(paceMs);
          continue;
        }
        await pause(Math.max(0, paceMs / 2 - (performance.now() - start)));
        const flippedAt = performance.timeOrigin + performance.now();
        view.style.backgroundColor = floor.length % 2 === 0 ? "#fdfdfd" : "#fcfcfc";
        if (round > 0) floor.push({ at: flippedAt });
        await pause(Math.max(0, paceMs - (performance.now() - start)));
      }
    }
    if (view) view.style.backgroundColor = "";
    // Settle, so that the next run starts from the full list.
    await pause(3000);
    return { all, changing, work, changingScript, changingFrame, sent, floor, least: Math.min(...counts), most: Math.max(...counts), settled: listed() };
  })();
}

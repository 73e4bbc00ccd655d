// Runs inside the real window's page: wraps fetch so that every chunk of the answer
// stream is timed from its arrival to the frame that shows it painted (the first DOM
// change after it, the animation frame after that, then a task after that frame).
// Split in two: the script's part (arrival to the DOM change: reading the event,
// React's render and commit) and the frame's (its start to its end: style, layout,
// paint), which leaves out the wait for the frame. A heartbeat every 5 ms records
// the longest time the page's thread was busy. Each chunk's wall-clock arrival is
// kept too, for timing it to the screen from outside the page. Given `floorAfterMs`,
// that long after each arrival the answer is repainted with no script and no layout
// (its background flipped between two nearly equal colours): the floor of the same
// window, taken in turns with the words; each repaint's wall-clock start is kept.
// Only chunks that arrive while `answerClock.measuring` is set count. Self-contained,
// since it is sent to the page as its source text.
export function installAnswerClock() {
  const clock = { measuring: false, times: [], script: [], frame: [], arrivals: [], floor: [], longestBlock: 0, floorAfterMs: 0 };
  const repaintFloor = () => {
    const answer = document.querySelector("[aria-label=Antwort]");
    if (!answer || !clock.measuring) return;
    clock.floor.push({ at: performance.timeOrigin + performance.now() });
    answer.style.backgroundColor = clock.floor.length % 2 === 0 ? "rgba(74, 114, 255, 0.02)" : "rgba(74, 114, 255, 0.03)";
  };
  const timeChunk = (arrived) => {
    clock.arrivals.push({ at: performance.timeOrigin + arrived });
    if (clock.floorAfterMs > 0) setTimeout(repaintFloor, clock.floorAfterMs);
    const observer = new MutationObserver(() => {
      observer.disconnect();
      const changed = performance.now();
      requestAnimationFrame(() => {
        const frameStart = performance.now();
        setTimeout(() => {
          const end = performance.now();
          clock.times.push(end - arrived);
          clock.script.push(changed - arrived);
          clock.frame.push(end - frameStart);
        }, 0);
      });
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  };
  const original = window.fetch;
  window.fetch = async (...args) => {
    const response = await original(...args);
    if (!String(args[0]).includes("/ask/stream") || response.body === null) return response;
    const timed = response.body.pipeThrough(
      new TransformStream({
        transform(chunk, controller) {
          if (clock.measuring) timeChunk(performance.now());
          controller.enqueue(chunk);
        },
      }),
    );
    return new Response(timed, { status: response.status, statusText: response.statusText, headers: response.headers });
  };
  clock.start = (floorAfterMs = 0) => {
    clock.times = [];
    clock.script = [];
    clock.frame = [];
    clock.arrivals = [];
    clock.floor = [];
    clock.floorAfterMs = floorAfterMs;
    clock.longestBlock = 0;
    clock.measuring = true;
    let last = performance.now();
    const beat = () => {
      const now = performance.now();
      clock.longestBlock = Math.max(clock.longestBlock, now - last - 5);
      last = now;
      if (clock.measuring) setTimeout(beat, 5);
    };
    setTimeout(beat, 5);
  };
  window.answerClock = clock;
}

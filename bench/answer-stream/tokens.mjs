// Runs inside the page: grows the answer to `size` characters of plausible text
// (lines of about 90 characters, a blank line every few lines), then streams
// `tokens` more pieces of a word each, one per task, and times each. Self-contained,
// since it is sent to the page as its source text.
export function measureTokens(size, tokens) {
  const words = "Nach einem Angebot sollte man nach drei Tagen telefonisch nachfassen und notieren".split(" ");
  let seed = 7;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed;
  };
  let line = 0;
  let lines = 0;
  const word = () => {
    const text = words[next() % words.length];
    line += text.length + 1;
    if (line < 90) return text + " ";
    line = 0;
    lines += 1;
    return text + (lines % 6 === 0 ? "\n\n" : "\n");
  };
  const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

  return (async () => {
    window.answerBench.reset();
    while (window.answerBench.length() < size) {
      let piece = "";
      const step = Math.min(64_000, size - window.answerBench.length());
      while (piece.length < step) piece += word();
      window.answerBench.grow(piece);
      await pause();
    }
    await pause();
    const longTasks = [];
    const observer =
      typeof PerformanceObserver === "function" && PerformanceObserver.supportedEntryTypes?.includes("longtask")
        ? new PerformanceObserver((list) => list.getEntries().forEach((entry) => longTasks.push(entry.duration)))
        : undefined;
    observer?.observe({ type: "longtask" });
    const times = [];
    for (let i = 0; i < tokens; i++) {
      times.push(window.answerBench.token(word()));
      await pause();
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
    observer?.disconnect();
    return { times, longTasks };
  })();
}

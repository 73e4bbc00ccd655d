// A streamed answer in the real application window (WebKitGTK, driven through
// WebKitWebDriver): a backend on loopback streams the answer to 10 KB, 100 KB, 1 MB
// and 8 MB in pieces of 64 KB, waits until the window shows all of it, then sends
// one word every PACE_MS; each word is timed from its arrival in the page to the
// painted frame that shows it (window-tokens.mjs) and by its own work without the
// wait for the frame (the budgeted figure, as in Chromium), and the longest stretch the
// page's thread stayed busy meanwhile is taken. Each word is also timed from its
// arrival to the first drawing the X server reports after it: the pixels themselves
// (the answer's caret is kept from blinking, so that its drawings are a word's). The
// view keeps the answer's end in sight as it grows, as a user reading along sees it,
// so every word is drawn; each size is asked in a new conversation of its own.
// That is the budgeted figure at 1 MB: within the word budget of the floor of the
// same window, the answer repainted with no script halfway between the words and
// timed the same way. A word that drew nothing before the floor's repaint counts
// until that repaint.
import type { ServerResponse } from "node:http";
import { it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../../tests/e2e/support/app";
import { buildFolder } from "../../tests/e2e/support/build-folder";
import { clickButton } from "../../tests/e2e/support/sign-in";
import { startScriptedBackend, wellBehaved } from "../../tests/e2e/support/scripted-backend";
import { until } from "../../tests/e2e/support/webdriver";
import { budgetLine } from "../budget-line.mjs";
import { percentile, tail } from "../figures.mjs";
import { interleavedTimesToScreen, startDamageLog } from "../screen-damage.mjs";
import { answerWords } from "./answer-text.mjs";
import { installAnswerClock } from "./window-tokens.mjs";

const SIZES = [10_000, 100_000, 1_000_000, 8_000_000];
const TOKENS = 40;
const PACE_MS = 80;
const PIECE = 64_000;
const TOKEN_BUDGET_MS = 6;
const LONG_TASK_MS = 50;

interface Clock {
  times: number[];
  script: number[];
  frame: number[];
  arrivals: { at: number }[];
  floor: { at: number }[];
  longestBlock: number;
}

const send = (response: ServerResponse, event: object) =>
  new Promise<void>((resolve) => response.write("data: " + JSON.stringify(event) + "\n\n", () => resolve()));
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

it("streams answers up to 8 MB into the real window", async () => {
  const answers = wellBehaved();
  const backend = await startScriptedBackend(answers);
  const { home } = isolatedEnvironment();
  let app: RunningApp | undefined;
  let stopDamageLog: (() => Promise<unknown>) | undefined;
  try {
    writeSettingsFile(home, { connection: { email: "bench@example.com", localDirectPort: backend.port, token: "tok" } });
    app = await startApp({}, home);
    const { session } = app;
    await session.waitForText("System-Status");
    await clickButton(app, "Frag dein Wissen");
    await session.waitFor("input[aria-label=Frage]");
    await session.execute(`(${installAnswerClock.toString()})()`);
    // The answer's caret stops blinking, so that every drawing but the field's caret
    // is a word's; it still moves with the text.
    await session.execute(
      "const still = new CSSStyleSheet(); still.replaceSync('[aria-label=Antwort] * { animation: none !important; }'); document.adoptedStyleSheets = [...document.adoptedStyleSheets, still];",
    );
    const answerLength = () =>
      session.execute<number>("return document.querySelector('[aria-label=Antwort]')?.textContent.length ?? 0");

    const rows = [];
    for (const size of SIZES) {
      let grown = 0;
      let release = () => {};
      const released = new Promise<void>((resolve) => (release = resolve));
      answers["/ask/stream"] = (_request, response) => {
        void (async () => {
          response.writeHead(200, { "Content-Type": "text/event-stream" });
          await send(response, { type: "sources", sources: [] });
          const word = answerWords();
          while (grown < size) {
            let piece = "";
            while (piece.length < Math.min(PIECE, size - grown)) piece += word();
            grown += piece.length;
            await send(response, { type: "token", text: piece });
          }
          await released;
          for (let i = 0; i < TOKENS; i++) {
            await sleep(PACE_MS);
            await send(response, { type: "token", text: word() });
          }
          response.end();
        })();
      };
      // Each answer alone in its conversation, as the first answer of a visit is.
      await session.execute(
        "[...document.querySelectorAll('button')].find((b) => b.textContent === 'Neue Unterhaltung' && !b.disabled)?.click()",
      );
      const field = await session.find("input[aria-label=Frage]");
      await session.replaceText(field, `Frage ${size}`);
      await clickButton(app, "Fragen");
      await until(`the answer at ${size} characters`, async () => ((await answerLength()) >= size ? true : undefined), 600);
      await sleep(1000);
      const damageLog = await startDamageLog(buildFolder);
      stopDamageLog = () => damageLog.stop();
      await session.execute(`window.answerClock.start(${PACE_MS / 2})`);
      release();
      await until("the last word", async () =>
        (await session.execute<boolean>("return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Fragen')"))
          ? true
          : undefined,
      );
      await sleep(500);
      const clock = await session.execute<Clock>(
        "window.answerClock.measuring = false; const { times, script, frame, arrivals, floor, longestBlock } = window.answerClock; return { times, script, frame, arrivals, floor, longestBlock };",
      );
      stopDamageLog = undefined;
      const { drawings, stoppedAt } = await damageLog.stop();
      const screen = interleavedTimesToScreen({ words: clock.arrivals, floor: clock.floor }, drawings, stoppedAt);
      const toScreen = screen.words;
      // The token's own work, without the wait for the frame.
      const work = clock.script.map((script, i) => script + clock.frame[i]);
      rows.push({
        "answer size": size,
        tokens: clock.times.length,
        "p50 ms": percentile(clock.times, 0.5).toFixed(2),
        "p95 ms": percentile(clock.times, 0.95).toFixed(2),
        "max ms": Math.max(...clock.times).toFixed(2),
        "to screen p50/p95 ms": `${percentile(toScreen, 0.5).toFixed(0)}/${percentile(toScreen, 0.95).toFixed(0)} (${toScreen.length})`,
        "floor p50/p95 ms": `${percentile(screen.floor, 0.5).toFixed(0)}/${percentile(screen.floor, 0.95).toFixed(0)} (${screen.floor.length})`,
        "work p50/p95 ms": `${percentile(work, 0.5).toFixed(0)}/${percentile(work, 0.95).toFixed(0)}`,
        "script p50/p95 ms": `${percentile(clock.script, 0.5).toFixed(0)}/${percentile(clock.script, 0.95).toFixed(0)}`,
        "frame p50/p95 ms": `${percentile(clock.frame, 0.5).toFixed(0)}/${percentile(clock.frame, 0.95).toFixed(0)}`,
        "longest block ms": clock.longestBlock.toFixed(0),
      });
      if (size === 1_000_000) {
        const floorP95 = percentile(screen.floor, 0.95);
        budgetLine(
          `answer word at 1 MB (WebKitGTK), p95 arrival to screen, budget the floor's p95 + ${TOKEN_BUDGET_MS} ms`,
          percentile(toScreen, 0.95),
          floorP95 + TOKEN_BUDGET_MS,
          "ms",
          `words ${tail(toScreen)}; floor ${tail(screen.floor)}, taken in turns; work alone ${tail(work)}`,
        );
      }
      if (size === 8_000_000) {
        budgetLine("answer at 8 MB (WebKitGTK), longest block", clock.longestBlock, LONG_TASK_MS, "ms", `the longest over ${clock.times.length} words, a heartbeat every 5 ms`);
      }
    }
    console.log(`WebKitGTK window; ${TOKENS} words a ${PACE_MS} ms apart after streaming the answer to each size`);
    console.table(rows);
  } finally {
    await stopDamageLog?.();
    await app?.stop();
    await removeHome(home);
    await backend.close();
  }
});

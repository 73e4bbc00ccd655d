// Text narrowing over 500 units in the real application window (WebKitGTK, driven
// through WebKitWebDriver) against sorterra-dev: the same keystrokes and timing as
// in Chromium (keystrokes.mjs), run inside the window's page. Each keystroke is timed
// to the screen as well: to the first drawing the X server reports after it, past the
// web process, the window's own drawing and the X server. Its anchor is the floor of
// this window: the whole view repainted with no script or layout at all, halfway
// between the keystrokes and timed the same way. A keystroke that drew nothing
// before the floor's repaint counts until that repaint.
import { it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../../tests/e2e/support/app";
import { clickButton, signInThroughLoginView } from "../../tests/e2e/support/sign-in";
import { startDevBackend } from "../../tests/e2e/support/sorterra-dev";
import { buildFolder } from "../../tests/e2e/support/build-folder";
import { clearStoredToken } from "../../tests/e2e/support/stored-token";
import { until } from "../../tests/e2e/support/webdriver";
import { budgetLine } from "../budget-line.mjs";
import { percentile, tail } from "../figures.mjs";
import { interleavedTimesToScreen, startDamageLog } from "../screen-damage.mjs";
import { measureKeystrokes, type KeystrokeTimes } from "./keystrokes.mjs";
import { benchUnits } from "./units.mjs";

const ROUNDS = 3;
const PACE_MS = 120;
// At least this many list-changing keystrokes, so that the p95 is not their maximum.
const LEAST_CHANGING = 40;
// A list-changing keystroke's p95 to the screen against the floor's p95.
const BUDGET_OVER_FLOOR = 1.15;

it("narrows 500 units in the real window", async () => {
  const backend = await startDevBackend("bench-token");
  const { home } = isolatedEnvironment();
  let app: RunningApp | undefined;
  let stopDamageLog: (() => Promise<unknown>) | undefined;
  try {
    const units = benchUnits(500);
    for (let i = 0; i < units.length; i += 250) {
      const committed = await fetch(`http://127.0.0.1:${backend.port}/commit`, {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Sorterra-Token": backend.token },
        body: JSON.stringify({ units: units.slice(i, i + 250) }),
      });
      if (!committed.ok) throw new Error(`commit: HTTP ${committed.status}`);
    }
    writeSettingsFile(home, { connection: { mode: "local", localDirectPort: backend.port } });
    clearStoredToken();
    app = await startApp({}, home);
    await signInThroughLoginView(app, "bench@example.com", backend.token);
    await clickButton(app, "Wissensdatenbank");
    const { session } = app;
    await until("500 units listed", async () =>
      (await session.execute<string>("return document.querySelector('h1 + p')?.textContent ?? ''")) === "500 Wissens-Einheiten"
        ? true
        : undefined,
    );
    await session.command("POST", "/timeouts", { script: 300_000 });
    const damageLog = await startDamageLog(buildFolder);
    stopDamageLog = () => damageLog.stop();
    const result = await session.executeAsync<KeystrokeTimes>(
      `const done = arguments[arguments.length - 1];
       (${measureKeystrokes.toString()})(arguments[0], arguments[1], arguments[2], true, arguments[3]).then(done);`,
      "nachfassen",
      ROUNDS,
      PACE_MS,
      LEAST_CHANGING,
    );
    stopDamageLog = undefined;
    const { drawings, stoppedAt } = await damageLog.stop();
    const toScreen = interleavedTimesToScreen({ keys: result.sent, floor: result.floor }, drawings, stoppedAt);
    const keys = (changingOnly: boolean) =>
      toScreen.keys.filter((_time, index) => !changingOnly || result.sent[index].changing);
    const row = (what: string, times: number[]) =>
      console.log(`${what.padEnd(48)} ${tail(times, "ms", 2)}, max ${Math.max(...times).toFixed(2)} ms`);
    const rounds = result.all.length / (2 * "nachfassen".length);
    console.log(
      `WebKitGTK window; "nachfassen" typed and erased, ${rounds} rounds (until ${LEAST_CHANGING} keystrokes changed the list), a key every ${PACE_MS} ms, the floor between; counts ${result.least}–${result.most}`,
    );
    row("all keystrokes, to the screen (X server)", keys(false));
    row("list-changing keystrokes, to the screen", keys(true));
    row("floor: the view repainted, no script or layout", toScreen.floor);
    row("all keystrokes, to the page's frame", result.all);
    row("list-changing keystrokes, to the page's frame", result.changing);
    row("all keystrokes, work without the frame wait", result.work);
    row("list-changing keystrokes, script only", result.changingScript);
    row("list-changing keystrokes, frame only", result.changingFrame);
    const floorP95 = percentile(toScreen.floor, 0.95);
    const changingP95 = percentile(keys(true), 0.95);
    console.log(
      `list-changing keystroke p95 ${changingP95.toFixed(2)} ms over the floor's p95 ${floorP95.toFixed(2)} ms: ${(changingP95 / floorP95).toFixed(2)} ×`,
    );
    // Too few list-changing keystrokes give no figure, and so no verdict.
    budgetLine(
      "narrowing 500 units (WebKitGTK), p95 list-changing keystroke to screen over the floor's p95 of the same run",
      keys(true).length >= LEAST_CHANGING ? changingP95 / floorP95 : NaN,
      BUDGET_OVER_FLOOR,
      "×",
      `keystrokes ${tail(keys(true))}; floor ${tail(toScreen.floor)}, taken in turns`,
    );
  } finally {
    await stopDamageLog?.();
    await app?.stop();
    await removeHome(home);
    await backend.stop();
  }
});

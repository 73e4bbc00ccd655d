// Text narrowing over 500 units in the real application window (WebKitGTK, driven
// through WebKitWebDriver) against sorterra-dev: the same keystrokes and timing as
// in Chromium (keystrokes.mjs), run inside the window's page. Each keystroke is timed
// to the screen as well: to the first drawing the X server reports after it, past the
// web process, the window's own drawing and the X server. Its anchor is the floor of
// this window: the whole view repainted with no script or layout at all, paced and
// timed the same way.
import { it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../../tests/e2e/support/app";
import { clickButton, signInThroughLoginView } from "../../tests/e2e/support/sign-in";
import { startDevBackend } from "../../tests/e2e/support/sorterra-dev";
import { buildFolder } from "../../tests/e2e/support/build-folder";
import { clearStoredToken } from "../../tests/e2e/support/stored-token";
import { until } from "../../tests/e2e/support/webdriver";
import { budgetLine } from "../budget-line.mjs";
import { startDamageLog, timesToScreen } from "../screen-damage.mjs";
import { measureKeystrokes, measureRepaints, percentile, type KeystrokeTimes } from "./keystrokes.mjs";
import { benchUnits } from "./units.mjs";

const ROUNDS = 3;
const PACE_MS = 120;
const BUDGET_MS = 16;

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
       (${measureKeystrokes.toString()})(arguments[0], arguments[1], arguments[2]).then(done);`,
      "nachfassen",
      ROUNDS,
      PACE_MS,
    );
    const repaints = await session.executeAsync<{ at: number; changing: boolean }[]>(
      `const done = arguments[arguments.length - 1];
       (${measureRepaints.toString()})(arguments[0], arguments[1], arguments[2]).then(done);`,
      20,
      ROUNDS,
      PACE_MS,
    );
    stopDamageLog = undefined;
    const drawings = await damageLog.stop();
    const toScreen = timesToScreen(result.sent, drawings);
    const floor = timesToScreen(repaints, drawings).filter((time): time is number => time !== undefined);
    const drawn = (changingOnly: boolean) =>
      toScreen.filter((time, index): time is number => time !== undefined && (!changingOnly || result.sent[index].changing));
    const undrawn = toScreen.filter((time) => time === undefined).length;
    const row = (what: string, times: number[]) =>
      console.log(
        `${what.padEnd(44)} n=${String(times.length).padStart(3)}  p50 ${percentile(times, 0.5).toFixed(2)} ms  p95 ${percentile(times, 0.95).toFixed(2)} ms  max ${Math.max(...times).toFixed(2)} ms`,
      );
    console.log(`WebKitGTK window; "nachfassen" typed and erased, ${ROUNDS} rounds, a key every ${PACE_MS} ms; counts ${result.least}–${result.most}`);
    row("all keystrokes, to the screen (X server)", drawn(false));
    row("list-changing keystrokes, to the screen", drawn(true));
    row("floor: the view repainted, no script or layout", floor);
    if (undrawn > 0) console.log(`keystrokes with no drawing before the next: ${undrawn}`);
    row("all keystrokes, to the page's frame", result.all);
    row("list-changing keystrokes, to the page's frame", result.changing);
    row("all keystrokes, work without the frame wait", result.work);
    row("list-changing keystrokes, script only", result.changingScript);
    row("list-changing keystrokes, frame only", result.changingFrame);
    budgetLine("narrowing 500 units (WebKitGTK), p95 keystroke to screen", percentile(drawn(false), 0.95), BUDGET_MS, "ms");
    budgetLine("narrowing 500 units (WebKitGTK), p95 list-changing keystroke to screen", percentile(drawn(true), 0.95), BUDGET_MS, "ms");
  } finally {
    await stopDamageLog?.();
    await app?.stop();
    await removeHome(home);
    await backend.stop();
  }
});

// Text narrowing over 500 units in the real application window (WebKitGTK, driven
// through WebKitWebDriver) against sorterra-dev: the same keystrokes and timing as
// in Chromium (keystrokes.mjs), run inside the window's page.
import { it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../../tests/e2e/support/app";
import { clickButton, signInThroughLoginView } from "../../tests/e2e/support/sign-in";
import { startDevBackend } from "../../tests/e2e/support/sorterra-dev";
import { clearStoredToken } from "../../tests/e2e/support/stored-token";
import { until } from "../../tests/e2e/support/webdriver";
import { budgetLine } from "../budget-line.mjs";
import { measureKeystrokes, percentile, type KeystrokeTimes } from "./keystrokes.mjs";
import { benchUnits } from "./units.mjs";

const ROUNDS = 3;
const PACE_MS = 120;
const BUDGET_MS = 16;

it("narrows 500 units in the real window", async () => {
  const backend = await startDevBackend("bench-token");
  const { home } = isolatedEnvironment();
  let app: RunningApp | undefined;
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
    await until("500 cards", async () =>
      (await session.execute<number>("return document.querySelectorAll('article').length")) === 500 ? true : undefined,
    );
    await session.command("POST", "/timeouts", { script: 300_000 });
    const result = await session.executeAsync<KeystrokeTimes>(
      `const done = arguments[arguments.length - 1];
       (${measureKeystrokes.toString()})(arguments[0], arguments[1], arguments[2]).then(done);`,
      "nachfassen",
      ROUNDS,
      PACE_MS,
    );
    const row = (what: string, times: number[]) =>
      console.log(
        `${what.padEnd(44)} n=${String(times.length).padStart(3)}  p50 ${percentile(times, 0.5).toFixed(2)} ms  p95 ${percentile(times, 0.95).toFixed(2)} ms  max ${Math.max(...times).toFixed(2)} ms`,
      );
    console.log(`WebKitGTK window; "nachfassen" typed and erased, ${ROUNDS} rounds, a key every ${PACE_MS} ms; counts ${result.least}–${result.most}`);
    row("all keystrokes, to painted frame", result.all);
    row("list-changing keystrokes, to painted frame", result.changing);
    row("all keystrokes, work without the frame wait", result.work);
    row("list-changing keystrokes, script only", result.changingScript);
    row("list-changing keystrokes, frame only", result.changingFrame);
    budgetLine("narrowing 500 units (WebKitGTK), p95 keystroke to paint", percentile(result.all, 0.95), BUDGET_MS, "ms");
    budgetLine("narrowing 500 units (WebKitGTK), p95 list-changing keystroke", percentile(result.changing, 0.95), BUDGET_MS, "ms");
  } finally {
    await app?.stop();
    await removeHome(home);
    await backend.stop();
  }
});

// One start of a program under measurement, in a home of its own: the time from exec
// to its page loaded, to its window on screen and to the first picture of the screen
// that shows what the screen settles on, and the PSS of its whole process tree once
// settled.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { processesNaming, treePssKiB } from "./process-tree.mjs";
import { startScreenWatch, stopScreenWatch } from "./screen-watch.mjs";

// A text caret may blink in the settled screen; anything more than that is not yet the view.
const settledWithin = 100;
// How long after its page has loaded a program has to reach the screen it settles on.
const settleMilliseconds = 4000;

/** Resolves when a line of the child's standard output includes `text`. */
export function lineSeen(child, text) {
  return new Promise((resolve) => {
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk.toString();
      if (seen.includes(text)) resolve();
    });
  });
}

/**
 * `variant`: { name, settings?, launch(env, home) → { child, loaded: Promise<void> } }.
 * A variant's process tree is its child's, and whatever names its home on its command
 * line (a helper that left the tree).
 */
export async function measureOnce(variant, screenWatchBinary) {
  const watch = await startScreenWatch(screenWatchBinary);
  const home = mkdtempSync(join(tmpdir(), "orvalen-bench-"));
  if (variant.settings) {
    const folder = join(home, "config", "com.orvalen.studio");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "studio.json"), JSON.stringify(variant.settings));
  }
  const env = {
    ...process.env,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    MESA_SHADER_CACHE_DISABLE: "true",
  };
  const started = process.hrtime.bigint();
  const { child, loaded } = variant.launch(env, home);
  const exited = new Promise((resolve) => child.on("exit", resolve));
  try {
    await Promise.race([
      loaded,
      exited.then((code) => Promise.reject(new Error(`${variant.name} exited with ${code} before loading`))),
      new Promise((_, reject) => setTimeout(() => reject(new Error(`${variant.name} did not load within 60 s`)), 60_000)),
    ]);
    const loadedAt = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, settleMilliseconds));
    const pssMiB = treePssKiB(child.pid, home) / 1024;
    const pictures = await stopScreenWatch(watch);
    const sinceExec = (at) => Number(at - started) / 1e6;
    if (pictures[0].differing <= settledWithin) throw new Error(`${variant.name} drew nothing on the screen`);
    // The watcher keeps only changed pictures: the second is the first drawing of the window.
    const shown = pictures[1];
    const painted = pictures.find((picture) => picture.differing <= settledWithin);
    return {
      loadMilliseconds: sinceExec(loadedAt),
      shownMilliseconds: sinceExec(shown.takenAt),
      paintedMilliseconds: sinceExec(painted.takenAt),
      pssMiB,
    };
  } finally {
    watch.kill("SIGKILL");
    child.kill("SIGKILL");
    await exited;
    for (const helper of processesNaming(home)) {
      try {
        process.kill(helper, "SIGKILL");
      } catch {
        // Ended meanwhile.
      }
    }
    // The other processes end a moment after the first; the next run starts on an
    // empty screen, and the home goes after them.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

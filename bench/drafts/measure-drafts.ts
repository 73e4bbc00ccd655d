// Review drafts of 1, 50 and 500 waiting reviews of 100 units each, in the real window
// against sorterra-dev, rounds taken in turns over the three sizes:
// - start-up with them: from the launch of the program, signed in by the stored token,
//   until the sidebar says that all of them wait for review;
// - one edit until saved: from a unit discarded in the review panel until the drafts
//   file has been replaced on disk with that change.
// The anchor of each is the same figure at the size ten (or fifty) times smaller: the
// growth must be linear or better.
import { watch, writeFileSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../../tests/e2e/support/app";
import { clickButton } from "../../tests/e2e/support/sign-in";
import { startDevBackend } from "../../tests/e2e/support/sorterra-dev";
import { clearStoredToken, storeToken } from "../../tests/e2e/support/stored-token";
import { until } from "../../tests/e2e/support/webdriver";
import { budgetLine } from "../budget-line.mjs";
import { pairedRatios, percentile, quartiles } from "../figures.mjs";
import { benchUnits } from "../kb-narrowing/units.mjs";

const SIZES = [1, 50, 500];
const ROUNDS = Number(process.env.DRAFTS_ROUNDS ?? 3);
const EDITS = 5;
const UNITS = 100;
const EMAIL = "bench@example.com";

// `reviews` drafts as the page keeps them, each a reviewed file of 100 units.
function draftsFile(backend: string, reviews: number): string {
  const units = benchUnits(UNITS);
  const drafts: Record<string, unknown> = {};
  for (let n = 0; n < reviews; n++) {
    drafts["f" + (n + 1) + "_1700000000000"] = {
      name: "bericht-" + n + ".pdf",
      size: 120_000,
      addedAt: 1_700_000_000_000,
      state: "ready",
      units: units.map((unit, index) => ({ ...unit, id: "r" + n + "-u" + index, text: unit.text + " " + unit.text })),
      duplicates: [],
      rejected: 0,
      pages: 4,
      leftOut: "",
      kept: [],
      hintsAt: 1_700_000_000_000,
      sending: null,
    };
  }
  return JSON.stringify({ [backend + " " + EMAIL]: drafts });
}

// Settles when `file` has been put in place anew (the host renames a new file over it).
function replaced(file: string): { done: Promise<number>; stop(): void } {
  const folder = join(file, "..");
  const name = file.slice(folder.length + 1);
  let stop = () => {};
  const done = new Promise<number>((resolve) => {
    const watcher = watch(folder, (event, changed) => {
      if (event === "rename" && changed === name) {
        watcher.close();
        resolve(performance.now());
      }
    });
    stop = () => watcher.close();
  });
  return { done, stop };
}

interface Sample {
  startup: number;
  edits: number[];
}

async function measure(backend: { port: number; token: string }, reviews: number): Promise<Sample> {
  const { home, env } = isolatedEnvironment();
  const baseUrl = "http://127.0.0.1:" + backend.port;
  const dataFolder = join(home, "data", "com.orvalen.studio");
  mkdirSync(dataFolder, { recursive: true, mode: 0o700 });
  const file = join(dataFolder, "drafts.json");
  writeFileSync(file, draftsFile(baseUrl, reviews), { mode: 0o600 });
  writeSettingsFile(home, { connection: { mode: "local", email: EMAIL, localDirectPort: backend.port } });
  storeToken(backend.token, env);
  let app: RunningApp | undefined;
  try {
    const launched = performance.now();
    app = await startApp({}, home);
    const { session } = app;
    const note = () =>
      session.execute<string>(`
        const item = [...document.querySelectorAll("nav button")].find((b) => b.textContent.trim() === "Wissen einspielen");
        return item && document.getElementById(item.getAttribute("aria-describedby"))?.textContent;`);
    await until(`${reviews} reviews restored`, async () => ((await note()) === reviews + " zu prüfen" ? true : undefined), 300);
    const startup = performance.now() - launched;

    await clickButton(app, "Wissen einspielen");
    await session.waitFor("article[data-unit-id]");
    const edits: number[] = [];
    for (let edit = 0; edit < EDITS; edit++) {
      const id = await session.execute<string>(`return document.querySelector("article[data-unit-id]").dataset.unitId;`);
      const written = replaced(file);
      const start = performance.now();
      await session.execute(`document.querySelector("article[data-unit-id] [aria-label='Einheit verwerfen']").click();`);
      edits.push((await written.done) - start);
      if (readFileSync(file, "utf8").includes(`"${id}"`)) throw new Error(`the file still holds ${id}`);
    }
    return { startup, edits };
  } finally {
    await app?.stop();
    clearStoredToken(env);
    await removeHome(home);
  }
}

it("keeps drafts of 1, 50 and 500 waiting reviews, growing linearly or better", async () => {
  const backend = await startDevBackend("bench-token");
  try {
    const samples = new Map<number, Sample[]>(SIZES.map((size) => [size, []]));
    for (let round = 0; round < ROUNDS; round++) {
      // Each round starts with another size, so that a change of load falls on all.
      for (let turn = 0; turn < SIZES.length; turn++) {
        const size = SIZES[(round + turn) % SIZES.length];
        samples.get(size)!.push(await measure(backend, size));
      }
    }
    const startups = (size: number) => samples.get(size)!.map((sample) => sample.startup);
    // One figure per round: the median of its edits.
    const edits = (size: number) => samples.get(size)!.map((sample) => percentile(sample.edits, 0.5));
    const allEdits = (size: number) => samples.get(size)!.flatMap((sample) => sample.edits);
    console.log(`WebKitGTK window; ${UNITS} units a review; ${ROUNDS} rounds, ${EDITS} edits a start`);
    for (const size of SIZES) {
      console.log(
        `${String(size).padStart(3)} reviews: start-up to all restored ${quartiles(startups(size), "ms")}; one edit until saved ${quartiles(allEdits(size), "ms", 1)}`,
      );
    }
    for (const [smaller, larger] of [
      [1, 50],
      [50, 500],
    ]) {
      const work = larger / smaller;
      for (const [what, figure] of [
        ["start-up with them", startups],
        ["one edit until saved", edits],
      ] as const) {
        const ratios = pairedRatios(figure(larger), figure(smaller));
        budgetLine(
          `review drafts, ${what}: ${larger} against ${smaller} waiting reviews (${work}× the work)`,
          percentile(ratios, 0.5),
          work,
          "×",
          `ratios ${ratios.map((ratio) => ratio.toFixed(2)).join(", ")} over ${ROUNDS} rounds taken in turns`,
        );
      }
    }
  } finally {
    await backend.stop();
  }
});

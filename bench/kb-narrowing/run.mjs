#!/usr/bin/env node
// The knowledge base view in headless Chromium over knowledge bases of 500, 5,000 and
// 50,000 units, which the view lists page by page (500 a page) from the benchmark's
// server. The view is rendered as built for production. Per size and round, a fresh
// page load gives:
// - first page painted: from the navigation's start to the frame that shows the first
//   units; its anchor is the 500-unit view painted whole in the same round (one page
//   either way), so a later page that holds up the first shows as a ratio over 1;
// - all loaded: to the frame that shows the total as complete; its growth per 10× of
//   units pairs the rounds (linear: at most 10);
// - page memory: the script heap after a garbage collection once all are loaded, above
//   that of an empty knowledge base in the same round; its growth per 10× likewise.
// Then a query is typed key by key at a fast typist's pace and erased again, and each
// keystroke is timed from the input event to its frame painted (keystrokes.mjs):
// p95 of all keystrokes and of those that change the list, against 16 ms.
//   node bench/kb-narrowing/run.mjs [rounds]
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { budgetLine } from "../budget-line.mjs";
import { bundleReactPage } from "../react-page.mjs";
import { CHROMIUM, launchChromium } from "../chromium.mjs";
import { pairedRatio, percentile, quartiles, tail } from "../figures.mjs";
import { measureKeystrokes } from "./keystrokes.mjs";
import { watchLoading } from "./loading.mjs";
import { serveKnowledgeBase } from "./server.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const ROUNDS = Number(process.argv[2] ?? 5);
const SIZES = [500, 5000, 50_000];
const QUERY = "nachfassen";
const NARROWING_BUDGET_MS = 16;
const FIRST_PAGE_BUDGET = 1.25;
const GROWTH_BUDGET = 10;
const PACE_MS = 120;

// One fresh page load of a knowledge base of `units`: its marks and its heap.
async function loadOnce(context, server, units) {
  server.holdUnits(units);
  const page = await context.newPage();
  try {
    await page.addInitScript(`(${watchLoading})(${units})`);
    await page.goto(server.url);
    await page.waitForFunction(() => window.__kbLoading?.all !== undefined, undefined, { timeout: 300_000 });
    const marks = await page.evaluate(() => window.__kbLoading);
    const devtools = await context.newCDPSession(page);
    await devtools.send("HeapProfiler.collectGarbage");
    await devtools.send("Performance.enable");
    const { metrics } = await devtools.send("Performance.getMetrics");
    const heap = metrics.find((metric) => metric.name === "JSHeapUsedSize").value;
    return { first: marks.first, all: marks.all, heap, page };
  } catch (error) {
    await page.close();
    throw error;
  }
}

function narrowingRow(units, keystrokes, times) {
  return {
    units,
    keystrokes,
    count: times.length,
    "p50 ms": percentile(times, 0.5).toFixed(2),
    "p95 ms": percentile(times, 0.95).toFixed(2),
    "max ms": Math.max(...times).toFixed(2),
    "budget p95 ms": NARROWING_BUDGET_MS,
  };
}

const mib = (bytes) => bytes / (1024 * 1024);
const outDir = await mkdtemp(join(tmpdir(), "kb-narrowing-bench-"));
const profile = await mkdtemp(join(tmpdir(), "kb-narrowing-profile-"));
let server;
let context;
try {
  server = await serveKnowledgeBase(await bundleReactPage(join(here, "page.tsx"), "KbBench", outDir));
  context = await launchChromium(profile, { viewport: { width: 1280, height: 820 } });
  // One warm-up load, so that the first round does not pay for the browser's start.
  await (await loadOnce(context, server, 500)).page.close();

  const loads = Object.fromEntries([0, ...SIZES].map((size) => [size, { first: [], all: [], heap: [] }]));
  for (let round = 0; round < ROUNDS; round++) {
    // The order of the sizes turns from round to round.
    const order = round % 2 === 0 ? [0, ...SIZES] : [0, ...[...SIZES].reverse()];
    for (const size of order) {
      const { first, all, heap, page } = await loadOnce(context, server, size);
      await page.close();
      loads[size].first.push(first);
      loads[size].all.push(all);
      loads[size].heap.push(heap);
    }
  }
  const aboveEmpty = (size) => loads[size].heap.map((heap, round) => heap - loads[0].heap[round]);

  const narrowing = [];
  const narrowingLines = [];
  for (const size of SIZES) {
    const { page } = await loadOnce(context, server, size);
    const result = await page.evaluate(`(${measureKeystrokes})(${JSON.stringify(QUERY)}, ${ROUNDS}, ${PACE_MS})`);
    await page.close();
    console.log(`${size} units: subtitle counts between ${result.least} and ${result.most}, ${result.settled} after settling`);
    narrowing.push(
      narrowingRow(size, "all", result.all),
      narrowingRow(size, "changing the list", result.changing),
      narrowingRow(size, "all, work without the wait for the frame", result.work),
    );
    narrowingLines.push([`narrowing ${size} units (Chromium), p95 keystroke to paint`, result.all]);
    narrowingLines.push([`narrowing ${size} units (Chromium), p95 list-changing keystroke`, result.changing]);
  }

  console.log(`Chromium ${context.browser()?.version() ?? CHROMIUM}; ${ROUNDS} rounds of fresh page loads, the sizes alternated`);
  console.table(
    SIZES.map((size) => ({
      units: size,
      "first page painted": quartiles(loads[size].first, "ms"),
      "all loaded": quartiles(loads[size].all, "ms"),
      "script heap above an empty base": quartiles(aboveEmpty(size).map(mib), "MiB", 1),
    })),
  );
  console.log(`"${QUERY}" typed and erased, ${ROUNDS} rounds, a key every ${PACE_MS} ms`);
  console.table(narrowing);

  for (const size of SIZES.slice(1)) {
    const first = pairedRatio(loads[size].first, loads[500].first);
    budgetLine(`knowledge base of ${size} units, first page painted vs the 500-unit view painted (Chromium)`, first.ratio, FIRST_PAGE_BUDGET, "×", first.spread);
  }
  for (const [from, to] of [[500, 5000], [5000, 50_000]]) {
    const time = pairedRatio(loads[to].all, loads[from].all);
    budgetLine(`knowledge base all loaded, growth from ${from} to ${to} units (Chromium)`, time.ratio, GROWTH_BUDGET, "×", time.spread);
    const heap = pairedRatio(aboveEmpty(to), aboveEmpty(from));
    budgetLine(`knowledge base page memory, growth from ${from} to ${to} units (Chromium)`, heap.ratio, GROWTH_BUDGET, "×", heap.spread);
  }
  for (const [what, times] of narrowingLines) budgetLine(what, percentile(times, 0.95), NARROWING_BUDGET_MS, "ms", tail(times));
} finally {
  await context?.close();
  await server?.close();
  await rm(outDir, { recursive: true, force: true });
  await rm(profile, { recursive: true, force: true });
}

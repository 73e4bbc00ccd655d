#!/usr/bin/env node
// Runs the event-stream benchmark in Node and in headless Chromium and prints one
// table: events per second of our reader and of eventsource-parser, and their ratio.
//   node bench/event-stream/run.mjs [rounds]
//
// Times are CPU time of the thread that reads (Node: its main thread, from the
// scheduler's count in nanoseconds; Chromium: the page's main thread, from the
// DevTools protocol), so that other work on a shared machine, the garbage
// collector's own threads included, does not decide the ratio. The two readers
// take turns, the one that starts changing from round to round; one warm-up round
// is not counted and decides how many reads make a turn (at least 200 ms of
// reading, so that no turn is a handful of scheduler ticks, and a moment of a busy
// machine's cache or clock is averaged within the turn); short inputs get more
// rounds (at least two seconds of counted reading per reader). The garbage is
// collected before each turn (Node: its gc(); Chromium: the DevTools protocol), so
// that one reader's garbage is not collected in the other's. The figure is the
// median over the rounds of ours ÷ the parser's time in the same round, with the
// quartiles; on par means within 1.05.
import { readFileSync } from "node:fs";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { build } from "vite";
import { budgetLine } from "../budget-line.mjs";
import { pairedRatio } from "../figures.mjs";
import { CHROMIUM, launchChromium } from "../chromium.mjs";
import { pageAliases } from "../../page-aliases.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const ROUNDS = Number(process.argv[2] ?? 5);
const MIN_COUNTED_SECONDS = 2;
const MIN_TURN_SECONDS = 0.2;
const READERS = ["ours", "parser"];
const PARITY = 1.05;

async function bundle(outDir) {
  await build({
    configFile: false,
    logLevel: "warn",
    resolve: { alias: pageAliases },
    build: {
      outDir,
      emptyOutDir: true,
      minify: false,
      target: "es2022",
      lib: {
        entry: join(here, "workload.ts"),
        name: "EventStreamBench",
        formats: ["es", "iife"],
        fileName: (format) => `workload.${format}.js`,
      },
    },
  });
}

// target: { prepare(), runOnce(shapeIndex, reader), cpuSeconds() }, in Node or in the page
async function measure(where, target) {
  const shapes = await target.prepare();
  const rows = [];
  for (const [index, shape] of shapes.entries()) {
    const spent = { ours: [], parser: [] };
    const counted = { ours: 0, parser: 0 };
    let reads = 1;
    let rounds = 0;
    for (let round = 0; round <= ROUNDS || Math.min(counted.ours, counted.parser) < MIN_COUNTED_SECONDS; round++) {
      const order = round % 2 === 0 ? READERS : [...READERS].reverse();
      const warmUp = {};
      for (const reader of order) {
        await target.collectGarbage();
        const before = await target.cpuSeconds();
        for (let read = 0; read < reads; read++) await target.runOnce(index, reader);
        const seconds = ((await target.cpuSeconds()) - before) / reads;
        if (round === 0) {
          warmUp[reader] = seconds;
          continue;
        }
        spent[reader].push(seconds);
        counted[reader] += seconds * reads;
      }
      if (round === 0) reads = Math.max(1, Math.ceil(MIN_TURN_SECONDS / Math.min(warmUp.ours, warmUp.parser)));
      rounds = round;
    }
    const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const parity = pairedRatio(spent.ours, spent.parser);
    rows.push({
      where,
      shape: shape.name,
      MB: (shape.bytes / 1e6).toFixed(1),
      chunks: shape.chunkCount,
      rounds,
      "reads a turn": reads,
      "ours events/s": Math.round(shape.events / median(spent.ours)).toLocaleString("en"),
      "parser events/s": Math.round(shape.events / median(spent.parser)).toLocaleString("en"),
      "ours MB/s": (shape.bytes / 1e6 / median(spent.ours)).toFixed(0),
      "parser MB/s": (shape.bytes / 1e6 / median(spent.parser)).toFixed(0),
      "ours ÷ parser time": parity.ratio.toFixed(2),
      parity,
      budgeted: shape.budgeted,
    });
  }
  return rows;
}

// The main thread's time on the CPU as the scheduler counts it, in nanoseconds.
function mainThreadSeconds() {
  return Number(readFileSync("/proc/thread-self/schedstat", "utf8").split(" ")[0]) / 1e9;
}

function inNode(workload) {
  // Collecting needs the flag; without it (a run by hand) each turn just begins.
  const gc = globalThis.gc ?? (() => {});
  return {
    prepare: () => workload.prepare(),
    runOnce: (index, reader) => workload.runOnce(index, reader),
    cpuSeconds: () => mainThreadSeconds(),
    collectGarbage: () => gc(),
  };
}

async function inChromium(script, run) {
  const profile = await mkdtemp(join(tmpdir(), "event-stream-bench-profile-"));
  const context = await launchChromium(profile);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.addScriptTag({ content: script });
    const devtools = await context.newCDPSession(page);
    await devtools.send("Performance.enable", { timeDomain: "threadTicks" });
    return await run({
      prepare: () => page.evaluate(() => globalThis.EventStreamBench.prepare()),
      runOnce: (index, reader) =>
        page.evaluate(([i, r]) => globalThis.EventStreamBench.runOnce(i, r), [index, reader]),
      cpuSeconds: async () => {
        const { metrics } = await devtools.send("Performance.getMetrics");
        return metrics.find((metric) => metric.name === "ThreadTime").value;
      },
      collectGarbage: async () => {
        await devtools.send("HeapProfiler.collectGarbage");
      },
    });
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
}

const outDir = await mkdtemp(join(tmpdir(), "event-stream-bench-"));
try {
  await bundle(outDir);
  const workload = await import(pathToFileURL(join(outDir, "workload.es.js")).href);
  const node = await measure("node", inNode(workload));
  const script = await readFile(join(outDir, "workload.iife.js"), "utf8");
  const browser = await inChromium(script, (target) => measure("chromium", target));
  console.log(`Node ${process.version}, ${CHROMIUM}; CPU time, medians of alternated rounds after one warm-up`);
  console.table([...node, ...browser].map(({ parity: _parity, budgeted: _budgeted, ...row }) => row));
  for (const row of [...node, ...browser].filter((shown) => shown.budgeted)) {
    budgetLine(`event-stream reader, ${row.where} ${row.shape}, time vs eventsource-parser`, row.parity.ratio, PARITY, "×", row.parity.spread);
  }
} finally {
  await rm(outDir, { recursive: true, force: true });
}

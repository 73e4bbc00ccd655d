#!/usr/bin/env node
// 200 files of about 100 units each dropped at once into the ingest queue, in headless
// Chromium, against a loopback backend that answers each at once; the review drafts
// go to a stand-in host that keeps them in memory. Two figures:
// - the time per file at the end of the queue against its start (files 2 to 41 against
//   the last 40), which stays flat when the work is linear in the number of files;
// - a keystroke in another view (the knowledge base's search over 500 units) while the
//   files are processed, to its painted frame, beside the same keystrokes with the
//   queue idle as the anchor. For this pass the backend takes a while over each file,
//   as a real one does, so that the queue runs during all the keystrokes.
//   node bench/ingest-queue/run.mjs [rounds, 5 unless given]
import { createServer } from "node:http";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { budgetLine } from "../budget-line.mjs";
import { CHROMIUM, launchChromium } from "../chromium.mjs";
import { pairedRatios, percentile, quartiles, tail } from "../figures.mjs";
import { benchUnits } from "../kb-narrowing/units.mjs";
import { bundleReactPage } from "../react-page.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const ROUNDS = Number(process.argv[2] ?? 5);
const FILES = 200;
const UNITS_PER_FILE = 100;
const KB_UNITS = 500;
const EDGE = 40;
const GROWTH_BUDGET = 1.25;
const KEYSTROKE_BUDGET_MS = 16;
const QUERY = "nachfassen";
const PACE_MS = 120;

// 100 units of a file, their texts of plausible length, ids of their own.
const unitsOf = (file) =>
  benchUnits(UNITS_PER_FILE).map((unit, index) => ({ ...unit, id: "f" + file + "-u" + index, text: unit.text + " " + unit.text }));
let uploads = 0;
// How long the backend works on a file before its result goes out.
let processingMs = 0;
async function previewStream(response) {
  const file = uploads++;
  await new Promise((resolve) => setTimeout(resolve, processingMs));
  const done = { type: "done", source: { name: "datei-" + file }, units: unitsOf(file), rejected_verbatim: 0, pages: 1, duplicates: [] };
  response.writeHead(200, { "Content-Type": "text/event-stream" });
  response.end('data: {"type":"progress","label":"Lese…"}\n\ndata: ' + JSON.stringify(done) + "\n\n");
}

function serve({ script, style }) {
  const html = `<!doctype html><html lang="de"><head><meta charset="utf-8"><style>${style}</style></head>` +
    `<body><div id="root"></div><script src="/page.js"></script></body></html>`;
  const kb = benchUnits(KB_UNITS);
  const json = (response, value) => response.writeHead(200, { "Content-Type": "application/json" }).end(JSON.stringify(value));
  const server = createServer((request, response) => {
    const url = new URL(request.url ?? "/", "http://x");
    // The upload is read to its end before the answer, as a backend does.
    request.resume();
    request.on("end", () => {
      if (url.pathname === "/") response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(html);
      else if (url.pathname === "/page.js") response.writeHead(200, { "Content-Type": "text/javascript" }).end(script);
      else if (url.pathname === "/preview/stream") void previewStream(response);
      else if (url.pathname === "/curate") {
        const limit = Number(url.searchParams.get("limit") ?? 200);
        const offset = Number(url.searchParams.get("offset") ?? 0);
        json(response, kb.slice(offset, offset + limit));
      } else if (url.pathname === "/health") json(response, { app: "bench", version: "1", sink_kind: "memory", tokens_configured: 1 });
      else if (url.pathname === "/diagnostics") json(response, { backend: true, ollama_ok: true, tesseract_ok: true, models: {} });
      else response.writeHead(404).end();
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const outDir = await mkdtemp(join(tmpdir(), "ingest-queue-bench-"));
const profile = await mkdtemp(join(tmpdir(), "ingest-queue-profile-"));
let server;
let context;
try {
  server = await serve(await bundleReactPage(join(here, "page.tsx"), "IngestQueueBench", outDir));
  context = await launchChromium(profile, { viewport: { width: 1280, height: 820 } });
  const page = context.pages()[0] ?? (await context.newPage());
  const address = `http://127.0.0.1:${server.address().port}/`;
  const fresh = async () => {
    await page.goto(address);
    await page.waitForFunction(() => window.ingestBench !== undefined && document.querySelector("nav") !== null);
  };

  // Pass 1, each round on a fresh page: when each file was reviewed.
  const firstTimes = [];
  const lastTimes = [];
  const perFile = [];
  for (let round = 0; round < ROUNDS; round++) {
    await fresh();
    const { done, started } = await page.evaluate(([files, units]) => window.ingestBench.queue(files, units), [FILES, KB_UNITS]);
    // From the first file's end on: the drop and the change of view come before it.
    firstTimes.push((done[EDGE] - done[0]) / EDGE);
    lastTimes.push((done[FILES - 1] - done[FILES - 1 - EDGE]) / EDGE);
    perFile.push((done[FILES - 1] - done[0]) / (FILES - 1));
    console.log(`round ${round + 1}: ${FILES} files in ${((done.at(-1) - started) / 1000).toFixed(2)} s`);
  }

  // Pass 2 on a fresh page: keystrokes with the queue idle, then while it runs.
  // The keystrokes take (rounds + a warm-up) × the query typed and erased × the pace,
  // then a settling pause; the queue lasts half as long again.
  processingMs = Math.ceil((((ROUNDS + 1) * 2 * QUERY.length * PACE_MS + 3000) * 1.5) / FILES);
  await fresh();
  const keys = await page.evaluate(
    ([files, units, query, rounds, pace]) => window.ingestBench.keystrokes(files, units, query, rounds, pace),
    [FILES, KB_UNITS, QUERY, ROUNDS, PACE_MS],
  );
  console.log(`Chromium ${context.browser()?.version() ?? CHROMIUM}; ${FILES} files of ${UNITS_PER_FILE} units at once, ${ROUNDS} rounds`);
  console.log(`time per file over the whole queue: ${quartiles(perFile, "ms", 2)}`);
  console.log(`  files 2 to ${EDGE + 1}, per round: ${firstTimes.map((t) => t.toFixed(2)).join(", ")} ms a file`);
  console.log(`  the last ${EDGE} files, per round: ${lastTimes.map((t) => t.toFixed(2)).join(", ")} ms a file`);
  console.log(`keystrokes while the queue ran: ${keys.reviewedBefore} to ${keys.reviewedAfter} of ${FILES} files reviewed meanwhile`);
  console.log(`  queue idle (anchor): ${tail(keys.idle.all)}; queue running: ${tail(keys.busy.all)}`);
  if (keys.reviewedAfter >= FILES) throw new Error("the queue ended before the keystrokes did: they were not all typed while it ran");

  const growth = pairedRatios(lastTimes, firstTimes);
  budgetLine(
    `ingest queue, ${FILES} files: time per file at the end vs the start (Chromium)`,
    percentile(growth, 0.5),
    GROWTH_BUDGET,
    "×",
    `${EDGE} files at each end, ratios ${growth.map((r) => r.toFixed(2)).join(", ")} over ${ROUNDS} rounds`,
  );
  budgetLine(
    `keystroke in another view while ${FILES} files are processed (Chromium), p95 to paint`,
    percentile(keys.busy.all, 0.95),
    KEYSTROKE_BUDGET_MS,
    "ms",
    `${tail(keys.busy.all)}; queue idle ${tail(keys.idle.all)}`,
  );
} finally {
  await context?.close();
  server?.close();
  await rm(outDir, { recursive: true, force: true });
  await rm(profile, { recursive: true, force: true });
}

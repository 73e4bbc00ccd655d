#!/usr/bin/env node
// Text narrowing in the knowledge base view over 500 and 5,000 units, in headless
// Chromium: the view is rendered as built for production, a query is typed key by
// key at a fast typist's pace and erased again, and each keystroke is timed from the
// input event to its frame painted (keystrokes.mjs). Prints p50 and p95 of all
// keystrokes and of those that change the list, against the 16 ms budget.
//   node bench/kb-narrowing/run.mjs [rounds]
import { createServer } from "node:http";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { budgetLine } from "../budget-line.mjs";
import { bundleReactPage } from "../react-page.mjs";
import { CHROMIUM, CHROMIUM_ARGS } from "../chromium.mjs";
import { percentile, tail } from "../figures.mjs";
import { measureKeystrokes } from "./keystrokes.mjs";
import { benchUnits } from "./units.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const ROUNDS = Number(process.argv[2] ?? 5);
const QUERY = "nachfassen";
const BUDGET_MS = 16;
const PACE_MS = 120;

// The page and the list call from one origin; the list call pages through the
// units of the round with limit and offset, as a backend does.
const listed = { units: benchUnits(500) };
function serve({ script, style }) {
  const html = `<!doctype html><html lang="de"><head><meta charset="utf-8"><style>${style}</style></head>` +
    `<body><div id="root"></div><script src="/page.js"></script></body></html>`;
  const server = createServer((request, response) => {
    const path = (request.url ?? "").split("?")[0];
    if (path === "/") response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(html);
    else if (path === "/page.js") response.writeHead(200, { "Content-Type": "text/javascript" }).end(script);
    else if (path === "/curate") {
      const query = new URL(request.url ?? "", "http://x").searchParams;
      const offset = Number(query.get("offset") ?? 0);
      const page = listed.units.slice(offset, offset + Number(query.get("limit") ?? 200));
      response.writeHead(200, { "Content-Type": "application/json" }).end(JSON.stringify(page));
    }
    else response.writeHead(404).end();
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function summary(units, keystrokes, times) {
  return {
    units,
    keystrokes,
    count: times.length,
    "p50 ms": percentile(times, 0.5).toFixed(2),
    "p95 ms": percentile(times, 0.95).toFixed(2),
    "max ms": Math.max(...times).toFixed(2),
    "budget p95 ms": BUDGET_MS,
  };
}

const outDir = await mkdtemp(join(tmpdir(), "kb-narrowing-bench-"));
const profile = await mkdtemp(join(tmpdir(), "kb-narrowing-profile-"));
let server;
let context;
try {
  server = await serve(await bundleReactPage(join(here, "page.tsx"), "KbBench", outDir));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 820 },
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const rows = [];
  const lines = [];
  for (const units of [500, 5000]) {
    listed.units = benchUnits(units);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction((count) => document.querySelector("h1 + p")?.textContent === `${count} Wissens-Einheiten`, units, {
      timeout: 120_000,
    });
    const result = await page.evaluate(`(${measureKeystrokes})(${JSON.stringify(QUERY)}, ${ROUNDS}, ${PACE_MS})`);
    console.log(`${units} units: subtitle counts between ${result.least} and ${result.most}, ${result.settled} after settling`);
    rows.push(
      summary(units, "all", result.all),
      summary(units, "changing the list", result.changing),
      summary(units, "all, work without the wait for the frame", result.work),
    );
    lines.push([`narrowing ${units} units (Chromium), p95 keystroke to paint`, result.all]);
    lines.push([`narrowing ${units} units (Chromium), p95 list-changing keystroke`, result.changing]);
  }
  console.log(`Chromium ${context.browser()?.version() ?? CHROMIUM}; "${QUERY}" typed and erased, ${ROUNDS} rounds, a key every ${PACE_MS} ms`);
  console.table(rows);
  for (const [what, times] of lines) budgetLine(what, percentile(times, 0.95), BUDGET_MS, "ms", tail(times));
} finally {
  await context?.close();
  server?.close();
  await rm(outDir, { recursive: true, force: true });
  await rm(profile, { recursive: true, force: true });
}

#!/usr/bin/env node
// Text narrowing in the knowledge base view over 500 units, in headless Chromium:
// the view is rendered as built for production, a query is typed key by key and
// erased again, and each keystroke's re-render (input event to committed list
// with layout) is timed with performance marks. Prints the median against the
// 16 ms budget.
//   node bench/kb-narrowing/run.mjs [rounds]
import { createServer } from "node:http";
import { mkdtemp, readFile, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { chromium } from "playwright-core";
import { build } from "vite";
import { budgetLine } from "../budget-line.mjs";
import { CHROMIUM, CHROMIUM_ARGS } from "../chromium.mjs";
import { benchUnits } from "./units.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const ROUNDS = Number(process.argv[2] ?? 5);
const QUERY = "nachfassen";
const BUDGET_MS = 16;

async function bundle(outDir) {
  await build({
    configFile: false,
    logLevel: "warn",
    plugins: [react()],
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      lib: { entry: join(here, "page.tsx"), name: "KbBench", formats: ["iife"], fileName: () => "page.js" },
    },
  });
  const files = await readdir(outDir);
  const css = files.find((name) => name.endsWith(".css"));
  return {
    script: await readFile(join(outDir, "page.js"), "utf8"),
    style: css ? await readFile(join(outDir, css), "utf8") : "",
  };
}

// The page and the list call from one origin; the view asks for /curate.
function serve({ script, style }) {
  const units = JSON.stringify(benchUnits(500));
  const html = `<!doctype html><html lang="de"><head><meta charset="utf-8"><style>${style}</style></head>` +
    `<body><div id="root"></div><script src="/page.js"></script></body></html>`;
  const server = createServer((request, response) => {
    const path = (request.url ?? "").split("?")[0];
    if (path === "/") response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(html);
    else if (path === "/page.js") response.writeHead(200, { "Content-Type": "text/javascript" }).end(script);
    else if (path === "/curate") response.writeHead(200, { "Content-Type": "application/json" }).end(units);
    else response.writeHead(404).end();
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

function summary(keystrokes, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const median = percentile(sorted, 0.5);
  return {
    keystrokes,
    count: sorted.length,
    "median ms": median.toFixed(2),
    "p90 ms": percentile(sorted, 0.9).toFixed(2),
    "max ms": sorted.at(-1).toFixed(2),
    "budget ms": BUDGET_MS,
    "median within budget": median < BUDGET_MS ? "yes" : "NO",
  };
}

const outDir = await mkdtemp(join(tmpdir(), "kb-narrowing-bench-"));
const profile = await mkdtemp(join(tmpdir(), "kb-narrowing-profile-"));
let server;
let context;
try {
  server = await serve(await bundle(outDir));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 820 },
  });
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.kbBench?.shownCards() === 500);

  // The query typed key by key and erased again; the first round warms up.
  const steps = [];
  for (let i = 1; i <= QUERY.length; i++) steps.push(QUERY.slice(0, i));
  for (let i = QUERY.length - 1; i >= 0; i--) steps.push(QUERY.slice(0, i));

  // Keystrokes that change which cards are shown are the costly ones; the others
  // only re-render the field and the subtitle. Both are reported.
  const all = [];
  const changing = [];
  const shown = new Set();
  let cards = await page.evaluate(() => window.kbBench.shownCards());
  for (let round = 0; round <= ROUNDS; round++) {
    for (const value of steps) {
      const ms = await page.evaluate((v) => window.kbBench.typeKey(v), value);
      const nowShown = await page.evaluate(() => window.kbBench.shownCards());
      if (round > 0) {
        all.push(ms);
        if (nowShown !== cards) changing.push(ms);
      }
      cards = nowShown;
      shown.add(nowShown);
    }
  }

  console.log(`Chromium ${context.browser()?.version() ?? CHROMIUM}; 500 units, "${QUERY}" typed and erased, ${ROUNDS} rounds`);
  console.log(`cards shown between ${Math.min(...shown)} and ${Math.max(...shown)}`);
  console.table([summary("all", all), summary("changing the list", changing)]);
  budgetLine("narrowing 500 units, median keystroke", percentile([...all].sort((a, b) => a - b), 0.5), BUDGET_MS, "ms");
  budgetLine("narrowing 500 units, list-changing keystroke", percentile([...changing].sort((a, b) => a - b), 0.5), BUDGET_MS, "ms");
} finally {
  await context?.close();
  server?.close();
  await rm(outDir, { recursive: true, force: true });
  await rm(profile, { recursive: true, force: true });
}

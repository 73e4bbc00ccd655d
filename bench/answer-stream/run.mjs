#!/usr/bin/env node
// A streamed answer in headless Chromium: the answer card as built for production is
// grown to 10 KB, 100 KB, 1 MB and 8 MB, then 60 more tokens arrive, each in its own
// task as from the event stream; each token's work (render, style, layout) is timed,
// and long tasks (over 50 ms) are counted while they arrive. Per-token cost must stay
// flat in the answer's length.
//   node bench/answer-stream/run.mjs
import { createServer } from "node:http";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { budgetLine } from "../budget-line.mjs";
import { bundleReactPage } from "../react-page.mjs";
import { CHROMIUM, launchChromium } from "../chromium.mjs";
import { percentile, tail } from "../figures.mjs";
import { measureTokens } from "./tokens.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const SIZES = [10_000, 100_000, 1_000_000, 8_000_000];
const TOKENS = 60;
const TOKEN_BUDGET_MS = 4;
const LONG_TASK_MS = 50;

function serve({ script, style }) {
  const html = `<!doctype html><html lang="de"><head><meta charset="utf-8"><style>${style}</style></head>` +
    `<body><div id="root" style="max-width:720px"></div><script src="/page.js"></script></body></html>`;
  const server = createServer((request, response) => {
    if (request.url === "/") response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(html);
    else if (request.url === "/page.js") response.writeHead(200, { "Content-Type": "text/javascript" }).end(script);
    else response.writeHead(404).end();
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const outDir = await mkdtemp(join(tmpdir(), "answer-bench-"));
const profile = await mkdtemp(join(tmpdir(), "answer-profile-"));
let server;
let context;
try {
  server = await serve(await bundleReactPage(join(here, "page.tsx"), "AnswerBench", outDir));
  context = await launchChromium(profile, { viewport: { width: 1280, height: 820 } });
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.answerBench !== undefined);
  const rows = [];
  for (const size of SIZES) {
    const result = await page.evaluate(`(${measureTokens})(${size}, ${TOKENS})`);
    rows.push({
      "answer size": size,
      tokens: result.times.length,
      "p50 ms": percentile(result.times, 0.5).toFixed(2),
      "p95 ms": percentile(result.times, 0.95).toFixed(2),
      "max ms": Math.max(...result.times).toFixed(2),
      "long tasks": result.longTasks.length,
      "longest task ms": Math.max(0, ...result.longTasks).toFixed(0),
    });
    if (size === 1_000_000) {
      budgetLine("answer token at 1 MB (Chromium), p95 work", percentile(result.times, 0.95), TOKEN_BUDGET_MS, "ms", tail(result.times));
    }
    if (size === 8_000_000) {
      const longest = Math.max(0, ...result.longTasks, ...result.times);
      budgetLine("answer at 8 MB (Chromium), longest task", longest, LONG_TASK_MS, "ms", `the longest over ${result.times.length} tokens, ${result.longTasks.length} long tasks`);
    }
  }
  console.log(`Chromium ${context.browser()?.version() ?? CHROMIUM}; ${TOKENS} tokens after growing the answer to each size`);
  console.table(rows);
} finally {
  await context?.close();
  server?.close();
  await rm(outDir, { recursive: true, force: true });
  await rm(profile, { recursive: true, force: true });
}

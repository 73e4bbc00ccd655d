// The answer card in Chromium: kept in blocks of finished lines, an answer lays out
// exactly as its text in one piece would, wherever line breaks and blank lines fall.
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { bundleReactPage } from "../../../bench/react-page.mjs";
import { BLOCKS_PER_CHAPTER, LINES_PER_BLOCK } from "@client/conversation";
import { launchChromium } from "../support/chromium";

const lines = (count: number, from = 0) => Array.from({ length: count }, (_, i) => `Zeile ${from + i}\n`);
const long = "Nach einem Angebot sollte man nach drei Tagen telefonisch nachfassen und notieren. ".repeat(12);

describe("the answer card's layout in Chromium", () => {
  let browser: Browser;
  let server: Server;
  let page: Page;
  let outDir: string;

  beforeAll(async () => {
    outDir = await mkdtemp(join(tmpdir(), "answer-card-"));
    const { script, style } = await bundleReactPage(new URL("./answer-card.page.tsx", import.meta.url).pathname, "AnswerCardPage", outDir);
    const html =
      `<!doctype html><html lang="de"><head><meta charset="utf-8"><style>${style}</style></head>` +
      `<body><div id="root" style="max-width:720px"></div><script src="/page.js"></script></body></html>`;
    server = createServer((request, response) => {
      if (request.url === "/page.js") response.writeHead(200, { "Content-Type": "text/javascript" }).end(script);
      else response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(html);
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    browser = await launchChromium();
    page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
    await page.goto(`http://127.0.0.1:${(server.address() as AddressInfo).port}/`);
    await page.waitForFunction(() => typeof window.showAnswer === "function");
  });
  afterAll(async () => {
    await browser?.close();
    server?.close();
    await rm(outDir, { recursive: true, force: true });
  });

  it.each<[string, string[]]>([
    ["one line", ["Laut deiner Wissensdatenbank: ", "drei Tage."]],
    ["paragraphs with a blank line between", ["Erster Absatz.\n\nZweiter ", "Absatz.\nDritte Zeile."]],
    ["ending in a line break", ["Eine Zeile.\n"]],
    ["ending in a blank line", ["Eine Zeile.\n\n"]],
    ["a blank line as a block's last line", [...lines(LINES_PER_BLOCK - 1), "\n", "Danach."]],
    ["a blank line as a block's first line", [...lines(LINES_PER_BLOCK), "\n", "Danach."]],
    ["several blocks in one piece", [lines(3 * LINES_PER_BLOCK + 5).join("") + "Rest"]],
    ["long lines that wrap", [`${long}\n\n${long}\n`, long]],
    ["a blank line as a chapter's first line", [...lines(LINES_PER_BLOCK * BLOCKS_PER_CHAPTER), "\n", "Danach."]],
    ["several chapters in one piece", [lines(2 * LINES_PER_BLOCK * BLOCKS_PER_CHAPTER + 7).join("") + "Rest"]],
  ])("%s", async (_case, pieces) => {
    const measured = await page.evaluate((sent) => window.showAnswer(sent), pieces);
    expect(measured.text).toBe(pieces.join(""));
    expect(measured.inBlocks).toBeGreaterThan(0);
    expect(measured.inBlocks).toBe(measured.inOnePiece);
  });
});

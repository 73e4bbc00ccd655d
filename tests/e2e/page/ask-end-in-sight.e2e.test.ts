// A long answer streaming in Chromium keeps its end in sight, unless the user scrolls
// away from it: then it stays where the user is, and "zum Ende" brings them back to
// the end, which it follows again.
import type { Browser, Page } from "playwright-core";
import type { ServerResponse } from "node:http";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { join } from "node:path";
import { artifactFolder } from "../support/app";
import { launchChromium } from "../support/chromium";
import { fakeBridgeScript } from "../support/fake-bridge";
import { startScriptedBackend, wellBehaved, type ScriptedBackend } from "../support/scripted-backend";
import { servePageBuild, type PageServer } from "../support/static-server";

describe("a streaming answer's end in Chromium", () => {
  let browser: Browser;
  let server: PageServer;
  let backend: ScriptedBackend;
  let page: Page;
  let stream: ServerResponse | undefined;
  let lines = 0;

  const send = (count: number) => {
    for (let i = 0; i < count; i++) {
      lines += 1;
      stream!.write("data: " + JSON.stringify({ type: "token", text: `Zeile ${lines} der Antwort.\n` }) + "\n\n");
    }
  };
  const shownLines = () => page.evaluate(() => document.querySelector("[aria-label=Antwort]")?.textContent?.match(/Zeile \d+/g)?.length ?? 0);
  // Where the scrolled main region stands, and whether the answer's last line is in
  // sight: in the window and above the question row that stands over its bottom.
  const sight = () =>
    page.evaluate(() => {
      const main = document.querySelector("main")!;
      const last = [...document.querySelectorAll("[aria-label=Antwort] div")].at(-1)!.getBoundingClientRect();
      const row = document.querySelector("input[aria-label=Frage]")!.parentElement!.getBoundingClientRect();
      return { top: main.scrollTop, lastInSight: last.top >= 0 && last.bottom <= row.top };
    });
  const toEnd = () => page.getByRole("button", { name: "↓ zum Ende" });

  beforeAll(async () => {
    const answers = wellBehaved();
    answers["/ask/stream"] = (_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      response.flushHeaders();
      stream = response;
    };
    [server, backend, browser] = await Promise.all([servePageBuild(), startScriptedBackend(answers), launchChromium()]);
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    await context.addInitScript(
      fakeBridgeScript({
        store: { connection: { mode: "local", email: "kim@example.com", localDirectPort: backend.port, localTunnelPort: 18800 } },
        savedFile: null,
        credential: "tok",
      }),
    );
    page = await context.newPage();
    await page.goto(server.url);
    await page.getByRole("button", { name: "Frag dein Wissen", exact: true }).click();
  });
  afterAll(async () => {
    stream?.end();
    await browser?.close();
    await server?.close();
    await backend?.close();
  });

  it("follows the end, stays put when scrolled away, and follows again from \"zum Ende\"", async () => {
    await page.getByLabel("Frage").fill("Wie oft nachfassen?");
    await page.getByLabel("Frage").press("Enter");
    await expect.poll(() => stream !== undefined).toBe(true);
    send(120);
    await expect.poll(shownLines).toBe(120);
    await expect.poll(async () => (await sight()).lastInSight).toBe(true);
    expect((await sight()).top).toBeGreaterThan(0);
    expect(await toEnd().count()).toBe(0);

    // The user scrolls up: more text arrives, and the view stays where they are.
    await page.mouse.move(640, 400);
    await page.mouse.wheel(0, -1500);
    await toEnd().waitFor();
    const away = await sight();
    send(40);
    await expect.poll(shownLines).toBe(160);
    expect((await sight()).top).toBe(away.top);
    expect((await sight()).lastInSight).toBe(false);
    await page.screenshot({ path: join(artifactFolder, "ask-02-away-from-the-end.png") });

    // "zum Ende": back at the end, followed again, the focus on the question.
    await toEnd().click();
    await expect.poll(async () => (await sight()).lastInSight).toBe(true);
    expect(await toEnd().count()).toBe(0);
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Frage");
    send(40);
    await expect.poll(shownLines).toBe(200);
    await expect.poll(async () => (await sight()).lastInSight).toBe(true);

    stream!.end();
    await expect.poll(() => page.getByRole("button", { name: "Fragen" }).isEnabled()).toBe(true);
    expect(await toEnd().count()).toBe(0);
    await page.getByRole("button", { name: "Als Markdown exportieren" }).click();
    await page.getByText("Gespeichert unter").waitFor();
    await page.getByRole("button", { name: "Verlauf löschen" }).click();
    await page.screenshot({ path: join(artifactFolder, "ask-03-exported-and-confirming.png") });
  });
});

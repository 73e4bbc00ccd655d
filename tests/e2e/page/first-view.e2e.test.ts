// The login view drawn into the page when it is built: it is on screen before any
// script has run, the script takes it over in place when the stored settings show
// just that, and a signed-in start (the host's hint) never shows it.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../support/chromium";
import { fakeBridgeScript, type FakeHostState } from "../support/fake-bridge";
import { servePageBuild, type PageServer } from "../support/static-server";
import { differingPixels, parsePng } from "../support/window-picture";

const viewport = { width: 1280, height: 820 };
const nothingStored: FakeHostState = { store: {}, savedFile: null, credential: null };

// Keeps the form that the parser built, before the page's script runs.
const keepDrawnForm = `document.addEventListener("readystatechange", () => {
  if (document.readyState === "interactive") window.drawnForm = document.querySelector("form");
});`;

describe("the first view drawn at build time", () => {
  let browser: Browser;
  let server: PageServer;
  const contexts: BrowserContext[] = [];

  beforeAll(async () => {
    [browser, server] = await Promise.all([launchChromium(), servePageBuild()]);
  });
  afterAll(async () => {
    await Promise.all(contexts.map((context) => context.close()));
    await browser?.close();
    await server?.close();
  });

  async function pageWith(options: {
    script: boolean;
    host?: FakeHostState;
    startHint?: boolean;
    withoutCode?: boolean;
  }): Promise<Page> {
    const context = await browser.newContext({ viewport, javaScriptEnabled: options.script, colorScheme: "dark" });
    contexts.push(context);
    if (options.host) await context.addInitScript(fakeBridgeScript(options.host));
    await context.addInitScript(keepDrawnForm);
    // The host's hint, as its user script sets it before the page is parsed.
    if (options.startHint) {
      await context.route(server.url, async (route) => {
        const answer = await route.fetch();
        await route.fulfill({ response: answer, body: (await answer.text()).replace("<html", '<html data-start="layout"') });
      });
    }
    // The application's code cannot be loaded.
    if (options.withoutCode) await context.route(/\/static\/.*\.js$/, (route) => route.abort());
    const page = await context.newPage();
    await page.goto(server.url);
    return page;
  }

  // The picture once two in a row agree: a font for a fallback glyph may still load.
  async function settledPicture(page: Page): Promise<Buffer> {
    let last = await page.screenshot({ caret: "hide", animations: "disabled" });
    for (let tries = 0; tries < 50; tries++) {
      const next = await page.screenshot({ caret: "hide", animations: "disabled" });
      if (next.equals(last)) return next;
      last = next;
    }
    throw new Error("the page did not settle");
  }

  // Taken over by the script: its first render is committed.
  const hydrated = (page: Page) => page.waitForSelector("#root[data-running]", { state: "attached" });

  it("shows the login view without any script, and the script changes not a pixel of it", async () => {
    const drawn = await pageWith({ script: false });
    expect(await drawn.getByRole("button", { name: "Anmelden" }).isVisible()).toBe(true);
    expect(await drawn.getByRole("heading", { name: "Orvalen Studio" }).isVisible()).toBe(true);
    const before = await settledPicture(drawn);

    const errors: string[] = [];
    const running = await pageWith({ script: true, host: nothingStored });
    running.on("console", (message) => {
      if (message.type() === "error") errors.push(message.text());
    });
    running.on("pageerror", (error) => errors.push(error.message));
    await hydrated(running);
    const after = await settledPicture(running);

    // The capitals drawn by the style and by the shadow tree may round a glyph's edge
    // apart; a missing or moved label differs by thousands of pixels.
    const differing = differingPixels(parsePng(after), parsePng(before));
    expect(differing).toBeLessThan(300);
    // Taken over in place, not drawn anew, and without a mismatch.
    expect(await running.evaluate(() => document.querySelector("form") === (window as { drawnForm?: Element }).drawnForm)).toBe(true);
    expect(errors).toEqual([]);
  });

  it("is drawn anew when the stored settings fill the login view otherwise", async () => {
    const running = await pageWith({
      script: true,
      host: { store: { connection: { email: "anna@orvalen.de" } }, savedFile: null, credential: null },
    });
    await hydrated(running);
    expect(await running.getByLabel("E-Mail").inputValue()).toBe("anna@orvalen.de");
    expect(await running.evaluate(() => document.querySelector("form") === (window as { drawnForm?: Element }).drawnForm)).toBe(false);
  });

  it.each([
    ["a new user", false],
    ["a signed-in start", true],
  ])("says so in German, for %s, when the application's code cannot be loaded", async (_case, startHint) => {
    const page = await pageWith({ script: true, host: nothingStored, startHint, withoutCode: true });
    await page.getByText("Die Oberfläche konnte nicht geladen werden.").waitFor();
    expect(await page.getByRole("button", { name: "Anmelden" }).count()).toBe(0);
  });

  it("stays hidden when the host says a signed-in user starts, until the script has drawn the layout", async () => {
    const hinted = await pageWith({ script: false, startHint: true });
    expect(await hinted.getByRole("button", { name: "Anmelden" }).isVisible()).toBe(false);

    const running = await pageWith({
      script: true,
      startHint: true,
      host: { store: { connection: { email: "anna@orvalen.de" } }, savedFile: null, credential: "tok" },
    });
    await running.getByRole("button", { name: "Abmelden" }).waitFor();
    expect(await running.getByRole("navigation").isVisible()).toBe(true);
    expect(await running.evaluate(() => document.documentElement.hasAttribute("data-start"))).toBe(false);
  });
});

// The first views drawn into the page when it is built: on screen before any script
// has run, filled with what the host knows of the stored settings before the first
// paint, and taken over in place by the page's script, so that the takeover changes
// nothing on screen and React reports no mismatch, whatever the stored settings hold.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { StartFacts } from "@ui/app/first-view";
import { launchChromium } from "../support/chromium";
import { fakeBridgeScript, type FakeHostState } from "../support/fake-bridge";
import { servePageBuild, type PageServer } from "../support/static-server";
import { differingPixels, parsePng } from "../support/window-picture";

const viewport = { width: 1280, height: 820 };
// Where the signed-in overview sends its calls; nothing answers there within a test,
// so the overview keeps waiting for its figures.
const silentBackend = 9;
const nothingStored: FakeHostState = { store: {}, savedFile: null, credential: null };

interface Start {
  /** What the host's store and credential hold. */
  host: FakeHostState;
  /** What the host tells the page before it is parsed; by default what `host` holds. */
  facts?: StartFacts;
}

const stored = (connection: Record<string, unknown>, credential: string | null = null): Start => ({
  host: { store: { connection: { localDirectPort: silentBackend, ...connection } }, savedFile: null, credential },
});
const factsOf = (start: Start): StartFacts =>
  start.facts ?? { connection: start.host.store.connection ?? null, tokenStored: start.host.credential !== null };

describe("the first views drawn at build time", () => {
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

  async function contextFor(start: Start | undefined, options: { script?: boolean; withoutCode?: boolean } = {}) {
    const context = await browser.newContext({ viewport, javaScriptEnabled: options.script ?? true, colorScheme: "dark" });
    contexts.push(context);
    if (start) {
      await context.addInitScript(fakeBridgeScript(start.host));
      await context.addInitScript(`window.__ORVALEN_START__ = Object.freeze(${JSON.stringify(factsOf(start))});`);
    }
    // The backend never answers: the overview stays as it was drawn.
    await context.route(/^http:\/\/127\.0\.0\.1:9\//, () => {});
    // The application's code cannot be loaded.
    if (options.withoutCode) await context.route(/\/static\/.*\.js$/, (route) => route.abort());
    return context;
  }

  // The page with its code held back until `release`: what the parser and the fill drew.
  async function heldPage(start: Start | undefined) {
    const context = await contextFor(start);
    let release = () => {};
    const released = new Promise<void>((resolve) => (release = resolve));
    await context.route(/\/static\/index-.*\.js$/, async (route) => {
      await released;
      await route.continue();
    });
    const page = await context.newPage();
    const errors: string[] = [];
    page.on("console", (message) => {
      if (message.type() === "error" || message.type() === "warning") errors.push(message.text());
    });
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(server.url, { waitUntil: "commit" });
    return { page, errors, release };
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
  const running = (page: Page) => page.waitForSelector("#root[data-running]", { state: "attached" });
  const keepDrawnView = (page: Page) =>
    page.evaluate(() => ((window as { drawnView?: Element | null }).drawnView = document.getElementById("root")!.firstElementChild));
  const drawnViewKept = (page: Page) =>
    page.evaluate(() => document.getElementById("root")!.firstElementChild === (window as { drawnView?: Element | null }).drawnView);

  it("shows the login view without any script", async () => {
    const page = await (await contextFor(undefined, { script: false })).newPage();
    await page.goto(server.url);
    expect(await page.getByRole("button", { name: "Anmelden" }).isVisible()).toBe(true);
    expect(await page.getByRole("heading", { name: "Orvalen Studio" }).isVisible()).toBe(true);
    expect(await page.getByRole("navigation").count()).toBe(0);
  });

  // The login view by its chosen mode and the e-mail field; the layout by its texts.
  type Shown = { mode: string; port: string; email: string } | { text: string[] };
  it.each<[string, Start | undefined, Shown]>([
    ["outside the host", undefined, { mode: "local (localhost:8800)", port: "8800", email: "" }],
    ["nothing stored", { host: nothingStored }, { mode: "local (localhost:8800)", port: "8800", email: "" }],
    ["another direct port", stored({ localDirectPort: 8801 }), { mode: "local (localhost:8801)", port: "8801", email: "" }],
    ["mode beta with its own tunnel port", stored({ mode: "beta", localTunnelPort: 18801 }), { mode: "beta (SSH-Tunnel localhost:18801)", port: "18801", email: "" }],
    ["an e-mail kept after signing out", stored({ email: "anna@orvalen.de" }), { mode: "local (localhost:9)", port: "9", email: "anna@orvalen.de" }],
    ["a mode the options do not name", stored({ mode: "anders" }), { mode: "local (localhost:9)", port: "9", email: "" }],
    ["a port out of range", stored({ localDirectPort: 70000 }), { mode: "local (localhost:8800)", port: "8800", email: "" }],
    ["a damaged record", stored({ localDirectPort: "abc", email: 7 }), { mode: "local (localhost:8800)", port: "8800", email: "" }],
    ["signed in", stored({ email: "anna@orvalen.de" }, "tok"), { text: ["Willkommen, anna 👋", "anna@orvalen.de"] }],
    ["signed in with an address of odd characters", stored({ email: 'a<b>&"c\'@x.de' }, "tok"), { text: ['Willkommen, a<b>&"c\' 👋', 'a<b>&"c\'@x.de'] }],
    ["signed in with an address without an at sign", stored({ email: "anna" }, "tok"), { text: ["Willkommen, anna 👋"] }],
  ])("draws the view for %s before the script, which takes it over without changing it", async (_case, start, shown) => {
    const { page, errors, release } = await heldPage(start);
    await page.waitForSelector("#root[data-drawn]", { state: "attached" });
    if ("text" in shown) {
      for (const text of shown.text) expect(await page.getByText(text, { exact: true }).first().isVisible()).toBe(true);
    } else {
      expect(await page.locator("#login-mode").evaluate((select: HTMLSelectElement) => select.selectedOptions[0]?.text)).toBe(shown.mode);
      expect(await page.getByLabel("Port", { exact: true }).inputValue()).toBe(shown.port);
      expect(await page.getByLabel("E-Mail").inputValue()).toBe(shown.email);
    }
    const before = await settledPicture(page);
    await keepDrawnView(page);

    release();
    await running(page);
    const after = await settledPicture(page);

    // The capitals drawn by the style and by the shadow tree could round a glyph's edge
    // apart; one digit of a port changed differs by about 75 pixels.
    expect(differingPixels(parsePng(after), parsePng(before))).toBeLessThan(20);
    expect(await drawnViewKept(page)).toBe(true);
    expect(errors).toEqual([]);
  });

  it.each<[string, Start, string]>([
    ["the host knew no token, but one is stored", { ...stored({ email: "anna@orvalen.de" }, "tok"), facts: { connection: { email: "anna@orvalen.de" }, tokenStored: false } }, "Abmelden"],
    ["the token was removed since", { ...stored({ email: "anna@orvalen.de" }), facts: { connection: { email: "anna@orvalen.de" }, tokenStored: true } }, "Anmelden"],
  ])("draws anew when %s", async (_case, start, button) => {
    const { page, errors, release } = await heldPage(start);
    await page.waitForSelector("#root[data-drawn]", { state: "attached" });
    await keepDrawnView(page);
    release();
    await running(page);
    expect(await page.getByRole("button", { name: button }).isVisible()).toBe(true);
    expect(await drawnViewKept(page)).toBe(false);
    expect(errors).toEqual([]);
  });

  it("shows nothing before the script when the host could not tell in time whether a token is stored", async () => {
    const start = { ...stored({ email: "anna@orvalen.de" }, "tok"), facts: { connection: { email: "anna@orvalen.de" }, tokenStored: null } };
    const { page, release } = await heldPage(start);
    await page.waitForSelector("html[data-start=pending]", { state: "attached" });
    expect(await page.getByRole("button", { name: "Anmelden" }).isVisible()).toBe(false);
    release();
    await page.getByRole("button", { name: "Abmelden" }).waitFor();
    expect(await page.evaluate(() => document.documentElement.hasAttribute("data-start"))).toBe(false);
  });

  it.each([
    ["a new user", { host: nothingStored }],
    ["a signed-in start", stored({ email: "anna@orvalen.de" }, "tok")],
  ])("says so in German, for %s, when the application's code cannot be loaded", async (_case, start) => {
    const page = await (await contextFor(start, { withoutCode: true })).newPage();
    await page.goto(server.url);
    await page.getByText("Die Oberfläche konnte nicht geladen werden.").waitFor();
    expect(await page.getByRole("button").count()).toBe(0);
  });
});

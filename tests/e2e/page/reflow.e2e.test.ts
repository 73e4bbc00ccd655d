// Every view and state at the widths of a 1280 × 820 window zoomed to 400 %, 200 % and
// 100 % (320, 640 and 1280 CSS px), and of the smallest window (940 × 640) at 400 %, in
// Chromium: nothing scrolls sideways, and every control can be reached and hit
// (layout-faults.ts). In the narrow widths the views are reached through the folded
// sidebar's menu.
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../support/chromium";
import { layoutFaults } from "../support/layout-faults";
import { startScriptedBackend, type ScriptedBackend } from "../support/scripted-backend";
import { servePageBuild, type PageServer } from "../support/static-server";
import { prepareWalk, walkEveryView } from "../support/view-walk";

describe("the layout at every width down to 320 CSS px", () => {
  let browser: Browser;
  let server: PageServer;
  let backend: ScriptedBackend;

  beforeAll(async () => {
    server = await servePageBuild();
    backend = await startScriptedBackend({});
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
    await backend?.close();
  });

  it.each([
    [235, 160],
    [320, 205],
    [640, 410],
    [1280, 820],
  ])("holds every view at %i × %i", async (width, height) => {
    const context = await browser.newContext({ viewport: { width, height } });
    await prepareWalk(context, backend);
    const page = await context.newPage();
    const found: Record<string, string[]> = {};
    try {
      const states = await walkEveryView(page, server.url, backend, async (state) => {
        // The pointer off the page: a tooltip stays where it was put while the checks
        // scroll the page (the glyph buttons' suite checks the tooltips).
        await page.mouse.move(0, 0);
        await page.locator("[data-tooltip]").waitFor({ state: "detached" });
        found[state] = await page.evaluate(layoutFaults);
        // The folded sidebar's items, each reachable when its menu is open.
        const menu = page.getByRole("navigation").getByRole("button", { name: "Menü" });
        if (state === "overview" && (await menu.isVisible())) {
          await menu.click();
          found["overview, menu open"] = await page.evaluate(layoutFaults);
          await menu.click();
        }
      });
      expect(states).toHaveLength(21);
    } finally {
      await context.close();
    }
    expect(Object.fromEntries(Object.entries(found).filter(([, faults]) => faults.length > 0))).toEqual({});
  });
});

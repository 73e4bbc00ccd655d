// Every view and state at the widths of a 1280 × 820 window zoomed to 400 %, 200 % and
// 100 % (320, 640 and 1280 CSS px), and of the smallest window (940 × 640) at 400 %, in
// Chromium: nothing scrolls sideways, and every control can be reached and hit
// (layout-faults.ts). In the narrow widths the views are reached through the folded
// sidebar's menu.
import { describe, expect, it } from "vitest";
import { layoutFaults } from "../support/layout-faults";
import { walksInChromium } from "../support/view-walk";

describe("the layout at every width down to 320 CSS px", () => {
  const walk = walksInChromium();

  it.each([
    [235, 160],
    [320, 205],
    [640, 410],
    [1280, 820],
  ])("holds every view at %i × %i", async (width, height) => {
    const found: Record<string, string[]> = {};
    const states = await walk({ width, height }, async (page, state) => {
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
    expect(states).toHaveLength(22);
    expect(Object.fromEntries(Object.entries(found).filter(([, faults]) => faults.length > 0))).toEqual({});
  });
});

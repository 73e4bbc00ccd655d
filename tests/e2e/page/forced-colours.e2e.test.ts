// Every view and state with forced colours (a high-contrast theme) in Chromium: the
// system's colours replace the page's fills and tints, so a control is only seen by
// its edge, the focus only by its ring, and what is chosen only by a mark of its own.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { walksInChromium } from "../support/view-walk";

// Controls without an edge in forced colours: four drawn borders, on the control or on
// the element inside it that draws its look (a tag's pill in a larger target).
const edgeless = (page: Page) =>
  page.evaluate(() => {
    const edged = (element: Element) => {
      const style = getComputedStyle(element);
      return ["top", "right", "bottom", "left"].every((side) => {
        const kind = style.getPropertyValue(`border-${side}-style`);
        return kind !== "none" && kind !== "hidden" && parseFloat(style.getPropertyValue(`border-${side}-width`)) >= 1;
      });
    };
    return [...document.querySelectorAll<HTMLElement>("button, input, select, textarea, [role=button]")]
      .filter((control) => control.checkVisibility())
      .filter((control) => !edged(control) && ![...control.querySelectorAll("*")].some(edged))
      .map((control) => control.outerHTML.slice(0, 90));
  });

// Every stop of the Tab key from the top of the page, and how its focus shows: a ring
// (an outline of at least 2 px) or nothing. The focus goes back where it was.
async function ringlessStops(page: Page): Promise<string[]> {
  await page.evaluate(() => {
    (window as unknown as { focusBefore: Element | null }).focusBefore = document.activeElement;
    (document.activeElement as HTMLElement | null)?.blur();
  });
  const ringless: string[] = [];
  const seen = new Set<string>();
  for (let stop = 0; stop < 120; stop++) {
    await page.keyboard.press("Tab");
    const focused = await page.evaluate(() => {
      const element = document.activeElement as HTMLElement | null;
      if (!element || element === document.body) return null;
      if (!element.dataset.tabStop) element.dataset.tabStop = String(Math.random());
      const style = getComputedStyle(element);
      const ring = style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2;
      return { id: element.dataset.tabStop, ring, what: element.outerHTML.slice(0, 90) };
    });
    if (focused === null || seen.has(focused.id)) break;
    seen.add(focused.id);
    if (!focused.ring) ringless.push(focused.what);
  }
  await page.evaluate(() => {
    document.querySelectorAll<HTMLElement>("[data-tab-stop]").forEach((element) => delete element.dataset.tabStop);
    ((window as unknown as { focusBefore: HTMLElement | null }).focusBefore)?.focus();
  });
  return ringless;
}

// The current view's item must stand out from the others, as drawn: the colour inside
// its edge, beside the icon, differs from another item's.
async function unmarkedCurrentView(page: Page): Promise<string[]> {
  const items = page.getByRole("navigation").locator("button[aria-current=page], button:not([aria-current])");
  const spots = await items.evaluateAll((buttons) =>
    buttons
      .filter((button) => button.checkVisibility())
      .map((button) => {
        const box = button.getBoundingClientRect();
        return { current: button.hasAttribute("aria-current"), x: box.left + 4, y: box.top + box.height / 2, name: button.textContent };
      }),
  );
  const current = spots.find((spot) => spot.current);
  const other = spots.find((spot) => !spot.current && spot.name !== "Menü" && spot.name !== "Abmelden");
  if (!current || !other) return [];
  const pixel = async ({ x, y }: { x: number; y: number }) =>
    (await page.screenshot({ clip: { x: Math.round(x), y: Math.round(y), width: 1, height: 1 } })).toString("base64");
  return (await pixel(current)) === (await pixel(other)) ? [`${current.name} is drawn like ${other.name}`] : [];
}

describe("forced colours in Chromium", () => {
  const walk = walksInChromium();

  it("keeps every control's edge, every focus ring and the current view's mark in every state", async () => {
    const found: Record<string, string[]> = {};
    await walk({ width: 1280, height: 820, forcedColors: true }, async (page, state) => {
      expect(await page.evaluate(() => matchMedia("(forced-colors: active)").matches)).toBe(true);
      found[state] = [
        ...(await edgeless(page)).map((control) => `no edge: ${control}`),
        ...(await ringlessStops(page)).map((stop) => `no ring: ${stop}`),
        ...(await unmarkedCurrentView(page)),
      ];
    });
    expect(Object.keys(found)).toHaveLength(22);
    expect(Object.fromEntries(Object.entries(found).filter(([, faults]) => faults.length > 0))).toEqual({});
  });
});

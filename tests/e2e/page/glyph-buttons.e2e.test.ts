// The controls that show a glyph alone (×, ✎, 🗑), in every view and state in Chromium
// at 1280 and at 320 CSS px: each says in a tooltip what it does, when the pointer rests
// on it and when the keyboard's focus reaches it; the tooltip covers no other control
// and goes with Escape. Once ✎ has opened an editor, no tooltip stands over it.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { openView, walksInChromium } from "../support/view-walk";

// The tooltip shown now, if any: its text, its box and the controls it covers.
const shownTooltip = (page: Page) =>
  page.evaluate(() => {
    const tip = document.querySelector<HTMLElement>("[data-tooltip]");
    if (!tip || getComputedStyle(tip).visibility === "hidden") return null;
    const box = tip.getBoundingClientRect();
    const covered = [...document.querySelectorAll<HTMLElement>("button, input, select, textarea, a[href], [role=button]")]
      .filter((control) => control.checkVisibility())
      .filter((control) => {
        const other = control.getBoundingClientRect();
        return box.left < other.right && box.right > other.left && box.top < other.bottom && box.bottom > other.top;
      })
      .filter((control) => !control.matches(":hover, :focus"))
      .map((control) => control.getAttribute("aria-label") ?? control.textContent);
    const inWindow = box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight;
    return { text: tip.textContent, covered, inWindow };
  });

// Each glyph-only control's faults: no tooltip (by pointer, by keyboard), a tooltip
// that says something else than its name, covers a control, leaves the window or
// stays after Escape.
// A control met again where one of its name stood before (the update banner's ×, the
// same button of the next card in a list) is checked once.
async function glyphFaults(page: Page, checked: Set<string>): Promise<string[]> {
  const glyphs = page.locator("button, [role=button]").filter({ hasText: /^\s*[^\p{L}\p{N}\s]{1,2}\s*$/u });
  const faults: string[] = [];
  // Neither the pointer nor the focus on a control (the caller gives the focus back).
  const noTooltip = async () => {
    await page.mouse.move(0, 0);
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await expect.poll(() => shownTooltip(page)).toBeNull();
  };
  await noTooltip();
  for (const glyph of await glyphs.all()) {
    if (!(await glyph.isVisible())) continue;
    const name = (await glyph.getAttribute("aria-label")) ?? "";
    const what = `${(await glyph.textContent())?.trim()} "${name}"`;
    await glyph.scrollIntoViewIfNeeded();
    const box = (await glyph.boundingBox())!;
    const where = `${name} at ${Math.round(box.x)}`;
    if (checked.has(where)) continue;
    checked.add(where);
    for (const way of ["pointer", "keyboard"] as const) {
      if (way === "pointer") await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      else {
        await noTooltip();
        await page.keyboard.press("Shift"); // the focus that follows counts as the keyboard's
        await glyph.focus();
      }
      await expect.poll(async () => (await shownTooltip(page))?.text, { message: `${what} by ${way}` }).toBe(name);
      const tip = (await shownTooltip(page))!;
      if (tip.covered.length > 0) faults.push(`${what} by ${way}: the tooltip covers ${tip.covered.join(", ")}`);
      if (!tip.inWindow) faults.push(`${what} by ${way}: the tooltip leaves the window`);
      if (way === "keyboard") {
        // Escape may also do the control's own work (× of a confirmation cancels it).
        await page.keyboard.press("Escape");
        if ((await shownTooltip(page))?.text === name) faults.push(`${what}: the tooltip stays after Escape`);
        if (await glyph.isVisible()) await glyph.blur();
      }
    }
  }
  await noTooltip();
  return faults;
}

describe("glyph-only controls in Chromium", () => {
  const walk = walksInChromium();

  it.each([
    [1280, 820],
    [320, 205],
  ])("name themselves in a tooltip that hides nothing, in every state at %i × %i", async (width, height) => {
    const found: Record<string, string[]> = {};
    const checked = new Set<string>();
    await walk({ width, height }, async (page, state) => {
      const focused = await page.evaluateHandle(() => document.activeElement);
      found[state] = await glyphFaults(page, checked);
      await focused.evaluate((element) => (element as HTMLElement | null)?.focus());
    });
    expect(Object.fromEntries(Object.entries(found).filter(([, faults]) => faults.length > 0))).toEqual({});
  });

  it("leaves no tooltip over the editor that ✎ opened", async () => {
    await walk({ width: 1280, height: 820 }, async (page, state) => {
      if (state !== "knowledge base") return;
      const edit = page.getByRole("button", { name: "Bearbeiten" }).first();
      await edit.hover();
      await expect.poll(() => shownTooltip(page)).not.toBeNull();
      await edit.click();
      await page.getByRole("textbox", { name: "Text" }).waitFor();
      expect(await shownTooltip(page)).toBeNull();
      await page.keyboard.press("Escape");
      await openView(page, "Wissensdatenbank");
    });
  });
});

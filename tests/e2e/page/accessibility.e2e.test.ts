// axe-core over every view and its main states, in the dark and the light scheme, in
// Chromium against a scripted backend: no violation of WCAG 2.2 AA may be found.
import axe from "axe-core";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { walksInChromium } from "../support/view-walk";

const WCAG_22_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"];

describe("accessibility of every view in Chromium (axe-core, WCAG 2.2 AA)", () => {
  const walk = walksInChromium();

  // The violations as "rule: element" lines, so that a failure names what to fix.
  async function violations(page: Page): Promise<string[]> {
    const found = await page.evaluate(async (tags) => {
      const result = await (window as unknown as { axe: typeof axe }).axe.run(document, {
        runOnly: { type: "tag", values: tags },
        resultTypes: ["violations"],
      });
      return result.violations.flatMap((rule) =>
        rule.nodes.map((node) => `${rule.id}: ${node.target.join(" ")} — ${node.failureSummary ?? ""}`),
      );
    }, WCAG_22_AA);
    return found;
  }

  // axe does not judge a field's edge (WCAG 1.4.11): every visible field's border must
  // stand 3:1 against the surface it sits on. Answers "field: ratio" for each that fails.
  async function faintFieldEdges(page: Page): Promise<string[]> {
    return page.evaluate(() => {
      const rgb = (colour: string) => (colour.match(/[\d.]+/g) ?? []).map(Number);
      const luminance = ([r, g, b]: number[]) =>
        [r, g, b]
          .map((c) => c / 255)
          .map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
          .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
      const surface = (element: Element): number[] => {
        for (let at = element.parentElement; at; at = at.parentElement) {
          const colour = rgb(getComputedStyle(at).backgroundColor);
          if (colour.length === 3 || colour[3] === 1) return colour;
        }
        return rgb(getComputedStyle(document.body).backgroundColor);
      };
      return [...document.querySelectorAll("input, select, textarea")].flatMap((field) => {
        const style = getComputedStyle(field);
        if (field.getClientRects().length === 0 || style.borderTopStyle === "none") return [];
        // A translucent border is seen blended over the surface.
        const under = surface(field);
        const [r, g, b, alpha = 1] = rgb(style.borderTopColor);
        const seen = [r, g, b].map((c, i) => c * alpha + under[i] * (1 - alpha));
        const [edge, behind] = [luminance(seen), luminance(under)];
        const ratio = (Math.max(edge, behind) + 0.05) / (Math.min(edge, behind) + 0.05);
        return ratio >= 3 ? [] : [`${field.getAttribute("aria-label") ?? field.id ?? field.tagName}: ${ratio.toFixed(2)}`];
      });
    });
  }

  // The select's arrow is painted from an image, which cannot read the theme: it
  // must still be drawn in the scheme's muted text colour. Answers each select that is not.
  async function arrowsOffTheme(page: Page): Promise<string[]> {
    return page.evaluate(() => {
      const muted = getComputedStyle(document.documentElement).getPropertyValue("--fg3").trim().toLowerCase();
      return [...document.querySelectorAll("select")].flatMap((select) => {
        const arrow = decodeURIComponent(getComputedStyle(select).backgroundImage).toLowerCase();
        return arrow.includes(`stroke='${muted}'`) ? [] : [`${select.id}: ${arrow.match(/stroke='[^']*'/)?.[0] ?? arrow}`];
      });
    });
  }

  for (const scheme of ["dark", "light"] as const) {
    it(`finds no violation in any view or state (${scheme})`, async () => {
      const checked: Record<string, string[]> = {};
      await walk({ width: 1280, height: 820, colorScheme: scheme }, async (page, state) => {
        await page.addScriptTag({ content: axe.source });
        checked[state] = [
          ...(await violations(page)),
          ...(await faintFieldEdges(page)).map((field) => `field edge: ${field}`),
          ...(await arrowsOffTheme(page)).map((select) => `select arrow: ${select}`),
        ];
      });
      expect(Object.keys(checked)).toHaveLength(22);
      expect(Object.fromEntries(Object.entries(checked).filter(([, found]) => found.length > 0))).toEqual({});
    });
  }
});

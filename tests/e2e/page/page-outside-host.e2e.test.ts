// The page in a plain browser, outside the desktop host: it loads from its build
// with no host bridge and renders.
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../support/chromium";
import { servePageBuild, type PageServer } from "../support/static-server";

describe("page in Chromium", () => {
  let browser: Browser;
  let server: PageServer;

  beforeAll(async () => {
    [browser, server] = await Promise.all([launchChromium(), servePageBuild()]);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });

  it("renders without the host bridge and without script errors", async () => {
    const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(server.url);
    await page.waitForSelector("#root > *");
    expect(await page.title()).toBe("Orvalen Studio");
    expect(await page.evaluate(() => "__ORVALEN_IPC__" in window)).toBe(false);
    expect(errors).toEqual([]);
  });
});

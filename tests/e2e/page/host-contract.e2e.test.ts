// The browser suites' stand-in for the host (tests/e2e/support/fake-bridge.ts) held to
// the host's contract in Chromium, under the application's own page as the window has it.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll } from "vitest";
import { describeHostContract, type Outcome } from "../../host-contract/run-contract";
import { launchChromium } from "../support/chromium";
import { fakeBridgeScript } from "../support/fake-bridge";
import { servePageBuild, type PageServer } from "../support/static-server";

let browser: Browser | undefined;
let server: PageServer | undefined;
let page: Page;
beforeAll(async () => {
  [browser, server] = await Promise.all([launchChromium(), servePageBuild()]);
  const context = await browser.newContext();
  await context.addInitScript(fakeBridgeScript({ store: {}, savedFile: null, credential: null }));
  page = await context.newPage();
  await page.goto(server.url);
  await page.getByRole("button", { name: "Anmelden" }).waitFor();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

describeHostContract("the browser suites' fake bridge", () => (command, args) =>
  page.evaluate<Outcome, [string, Record<string, unknown>]>(
    ([command, args]) =>
      window.__ORVALEN_IPC__!.invoke(command, args).then(
        (value) => ({ ok: true, value }),
        (error) => ({ ok: false, error: String(error) }),
      ),
    [command, args],
  ),
);

// A scanned PDF in Chromium against sorterra-dev: its pages that hold only a picture
// are read by text recognition, and the review says how many were, and how many gave
// no text at all.
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../support/chromium";
import { pdfOfPages } from "../support/documents";
import { fakeBridgeScript } from "../support/fake-bridge";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { servePageBuild, type PageServer } from "../support/static-server";

describe("a scanned PDF in Chromium against sorterra-dev", () => {
  let browser: Browser;
  let server: PageServer;
  let backend: DevBackend;

  beforeAll(async () => {
    server = await servePageBuild();
    [browser, backend] = await Promise.all([launchChromium(), startDevBackend("scan-token", [server.url.replace(/\/$/, "")])]);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
    await backend?.stop();
  });

  it("gives units of the scanned page and counts the pages read by text recognition and those without text", async () => {
    const scan = pdfOfPages([
      { lines: ["Angebote werden nach zwei Tagen nachgefasst."], scanned: false },
      { lines: ["Rabatte gibt es nur bei Jahresvertraegen mit Vorauszahlung."], scanned: true },
      { lines: [], scanned: true },
    ]);
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    const page = await context.newPage();
    try {
      await context.addInitScript(
        fakeBridgeScript({
          store: { connection: { mode: "local", email: "eva@example.com", localDirectPort: backend.port, localTunnelPort: 18800 } },
          savedFile: null,
          credential: backend.token,
        }),
      );
      await page.goto(server.url);
      await page.getByRole("button", { name: "Wissen einspielen", exact: true }).click();
      const dataTransfer = await page.evaluateHandle((bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], "scan.pdf", { type: "application/pdf" }));
        return transfer;
      }, [...scan]);
      await page.getByRole("button", { name: /^Dateien hierher ziehen/ }).dispatchEvent("drop", { dataTransfer });

      const review = page.getByRole("region", { name: /scan\.pdf/ });
      await expect
        .poll(() => review.textContent(), { timeout: 60_000 })
        .toMatch(/2 Einheiten · 3 Seite\(n\)\/Frame\(s\) · 1 Seite\(n\) per Texterkennung gelesen · 1 Seite\(n\) ohne lesbaren Text/);
      expect(await review.textContent()).toContain("Vorauszahlung");
    } finally {
      await context.close();
    }
  });
});

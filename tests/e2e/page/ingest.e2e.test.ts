// Ingesting in Chromium against sorterra-dev: files of different kinds dropped at
// once are processed one after another with their progress, reviewed, edited,
// cleared of duplicates and committed; a file the backend cannot read fails alone.
import type { Browser, Page } from "playwright-core";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { artifactFolder } from "../support/app";
import { launchChromium } from "../support/chromium";
import { pdfDocument } from "../support/documents";
import { fakeBridgeScript } from "../support/fake-bridge";
import { startRecordingProxy, type RecordingProxy } from "../support/recording-proxy";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { servePageBuild, type PageServer } from "../support/static-server";

interface DroppedFile {
  name: string;
  type: string;
  bytes: number[];
}

const dropped = (name: string, type: string, content: string | Buffer): DroppedFile => ({
  name,
  type,
  bytes: [...(typeof content === "string" ? Buffer.from(content, "utf8") : content)],
});

const files: DroppedFile[] = [
  dropped(
    "lager.txt",
    "text/plain",
    "Jede Lieferung wird beim Wareneingang geprüft.\n\nBeschädigte Ware geht innerhalb von zwei Tagen an den Lieferanten zurück.\n\nDas Lager öffnet werktags um sechs Uhr.\n",
  ),
  dropped("aufnahme.mp4", "video/mp4", Buffer.from("\0\0\0\x18ftypmp42\0\0\0\0mp42isom", "latin1")),
  dropped(
    "einkauf.md",
    "text/markdown",
    "# Einkauf\n\nBestellungen über 5000 Euro brauchen die Freigabe der Abteilungsleitung.\n\nRahmenverträge mit Lieferanten laufen drei Jahre.\n",
  ),
  dropped(
    "handbuch.pdf",
    "application/pdf",
    pdfDocument(["Die Notausgaenge muessen jederzeit frei bleiben.", "Feuerloescher werden jaehrlich geprueft."]),
  ),
];

describe("ingesting in Chromium against sorterra-dev", () => {
  let browser: Browser;
  let server: PageServer;
  let backend: DevBackend;
  let proxy: RecordingProxy;

  const api = (path: string, init: RequestInit = {}) =>
    fetch(`http://127.0.0.1:${backend.port}${path}`, {
      ...init,
      headers: { "Content-Type": "application/json", "X-Sorterra-Token": backend.token },
    });
  const storedUnits = async () => (await (await api("/curate?limit=500")).json()) as KnowledgeUnit[];

  beforeAll(async () => {
    server = await servePageBuild();
    [browser, backend] = await Promise.all([launchChromium(), startDevBackend("ingest-token", [server.url.replace(/\/$/, "")])]);
    // Events handed on one at a time, so that each progress label gets painted.
    proxy = await startRecordingProxy(backend.port, 100);
    // Already known: the first sentence of lager.txt, so its review finds a duplicate.
    const committed = await api("/commit", {
      method: "POST",
      body: JSON.stringify({
        units: [{ id: "alt1", kind: "fakt", text: "Jede Lieferung wird beim Wareneingang geprüft.", question: null, tags: [], source: { source_name: "alt.txt" } }],
      }),
    });
    expect(committed.ok).toBe(true);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
    await proxy?.close();
    await backend?.stop();
  });

  const queueRows = (page: Page) =>
    page.getByRole("group", { name: "Warteschlange" }).getByRole("button").filter({ hasNotText: /^×$/ });
  const rowOf = (page: Page, name: string) => page.getByRole("group", { name: "Warteschlange" }).getByRole("button", { name: new RegExp("^" + name) });

  async function dropOnZone(page: Page, list: DroppedFile[]) {
    const dataTransfer = await page.evaluateHandle((all) => {
      const transfer = new DataTransfer();
      for (const file of all) transfer.items.add(new File([new Uint8Array(file.bytes)], file.name, { type: file.type }));
      return transfer;
    }, list);
    await page.getByRole("button", { name: /^Dateien hierher ziehen/ }).dispatchEvent("drop", { dataTransfer });
  }

  it("processes dropped files one at a time, reviews and commits them", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    const page = await context.newPage();
    try {
      await context.addInitScript(
        fakeBridgeScript({
          store: { connection: { mode: "local", email: "eva@example.com", localDirectPort: proxy.port, localTunnelPort: 18800 } },
          savedFile: null,
          credential: backend.token,
        }),
      );
      await page.goto(server.url);
      await page.getByRole("button", { name: "Wissen einspielen", exact: true }).click();

      // Every label the queue shows while it works, and how many items processed at once.
      await page.evaluate(() => {
        const seen = new Set<string>();
        let mostAtOnce = 0;
        new MutationObserver(() => {
          const queue = document.querySelector("[role=group][aria-label=Warteschlange]");
          if (!queue) return;
          for (const span of queue.querySelectorAll("span")) seen.add(span.textContent ?? "");
          // Leaf spans only: a status label holds its text in a span of its own.
          const busy = [...queue.querySelectorAll("span")].filter(
            (span) => span.childElementCount === 0 && span.textContent === "verarbeite…",
          ).length;
          mostAtOnce = Math.max(mostAtOnce, busy);
        }).observe(document.body, { subtree: true, childList: true, characterData: true });
        Object.assign(window, { queueLabels: () => ({ seen: [...seen], mostAtOnce }) });
      });
      await dropOnZone(page, files);

      await expect.poll(() => queueRows(page).allTextContents(), { timeout: 60_000 }).toEqual([
        expect.stringMatching(/^lager\.txt.*prüfen/),
        expect.stringMatching(/^aufnahme\.mp4.*Fehler/),
        expect.stringMatching(/^einkauf\.md.*prüfen/),
        expect.stringMatching(/^handbuch\.pdf.*prüfen/),
      ]);
      const labels = await page.evaluate(() => (window as unknown as { queueLabels(): { seen: string[]; mostAtOnce: number } }).queueLabels());
      expect(labels.mostAtOnce).toBe(1);
      // The backend's progress labels replace the start label while a file is processed.
      expect(labels.seen).toEqual(
        expect.arrayContaining(["Start…", "Text wird ausgelesen…", "Einheiten werden destilliert…", "Abgleich mit der Wissensdatenbank…"]),
      );

      // The unreadable file shows the backend's own words.
      await rowOf(page, "aufnahme.mp4").click();
      await page.getByText(/Video- und Tonaufnahmen kann sorterra-dev nicht auslesen/).waitFor();

      // lager.txt: one of its units is already known; remove it, edit another.
      await rowOf(page, "lager.txt").click();
      await page.getByText("bereits in der KB", { exact: false }).waitFor();
      await page.screenshot({ path: join(artifactFolder, "ingest-01-review.png") });
      await page.getByRole("button", { name: "Duplikate entfernen" }).click();
      await expect.poll(() => page.getByText("Jede Lieferung wird beim Wareneingang geprüft.", { exact: true }).count()).toBe(0);
      const card = page.locator("article").filter({ hasText: "Das Lager öffnet werktags um sechs Uhr." });
      await card.getByRole("button", { name: "Bearbeiten" }).click();
      await page.getByLabel("Text", { exact: true }).fill("  Das Lager öffnet werktags um fünf Uhr.  ");
      await page.getByRole("button", { name: "Speichern" }).click();
      await page.getByText("Das Lager öffnet werktags um fünf Uhr.", { exact: true }).waitFor();

      // Commit lager.txt alone, then the rest in one go.
      await page.getByRole("button", { name: /^In KB übernehmen \(\d+\)$/ }).click();
      await expect.poll(() => rowOf(page, "lager.txt").textContent()).toMatch(/in KB/);
      await page.getByRole("button", { name: /^Alle 2 geprüften in KB übernehmen$/ }).click();
      await expect.poll(() => queueRows(page).allTextContents()).toEqual([
        expect.stringMatching(/^lager\.txt.*in KB/),
        expect.stringMatching(/^aufnahme\.mp4.*Fehler/),
        expect.stringMatching(/^einkauf\.md.*in KB/),
        expect.stringMatching(/^handbuch\.pdf.*in KB/),
      ]);
      await page.screenshot({ path: join(artifactFolder, "ingest-02-committed.png") });

      const stored = await storedUnits();
      const texts = stored.map((unit) => unit.text);
      expect(texts).toContain("Das Lager öffnet werktags um fünf Uhr.");
      expect(texts).not.toContain("Das Lager öffnet werktags um sechs Uhr.");
      expect(texts.filter((text) => text === "Jede Lieferung wird beim Wareneingang geprüft.")).toHaveLength(1);
      const sources = new Set(stored.map((unit) => unit.source?.source_name));
      expect([...sources].sort()).toEqual(["alt.txt", "einkauf.md", "handbuch.pdf", "lager.txt"]);
    } finally {
      await context.close();
    }
  });
});

// The knowledge base and the ask view in Chromium against sorterra-dev: a base of
// 600 units (the view pages through all), narrowing by text and tag, the list mounting only
// the cards near the view, search by meaning,
// editing and deleting with the backend's state checked, both exports saved by the host,
// and a sample question answered piece by piece with its sources.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { artifactFolder } from "../support/app";
import { cardsInSight } from "../support/cards-in-sight";
import { launchChromium } from "../support/chromium";
import { fakeBridgeScript, fakeHostStateScript, type FakeHostState } from "../support/fake-bridge";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { servePageBuild, type PageServer } from "../support/static-server";

const filler = Array.from({ length: 597 }, (_, i) => ({
  id: `f${i}`,
  kind: "fakt",
  text: `Lagerplatz ${i} liegt in Halle ${i % 7}.`,
  question: null,
  tags: [`halle${i % 7}`],
  source: { source_name: `inventar-${i % 3}.txt` },
}));
// Committed last, so they are listed first.
const known: KnowledgeUnit[] = [
  { id: "k1", kind: "fakt", text: "Nach einem Angebot sollte man nach drei Tagen telefonisch nachfassen.", question: null, tags: ["vertrieb"], source: { source_name: "vertrieb.md" } },
  { id: "k2", kind: "frage", text: "Mit Rückfragen statt Gegenargumenten.", question: "Wie behandelt man Einwände?", tags: ["vertrieb"], source: { source_name: "vertrieb.md" } },
  { id: "k3", kind: "fakt", text: "Urlaubsrückstellungen bucht die Abteilung im Dezember.", question: null, tags: ["buchhaltung"], source: { source_name: "Jahresabschluss-Übersicht.PDF" } },
] as KnowledgeUnit[];

describe("knowledge base and asking in Chromium against sorterra-dev", () => {
  let browser: Browser;
  let server: PageServer;
  let backend: DevBackend;
  let context: BrowserContext;
  let page: Page;

  const api = (path: string, init: RequestInit = {}) =>
    fetch(`http://127.0.0.1:${backend.port}${path}`, {
      ...init,
      headers: { "Content-Type": "application/json", "X-Sorterra-Token": backend.token },
    });
  const storedUnits = async () => (await (await api("/curate?limit=1000")).json()) as KnowledgeUnit[];
  const subtitle = () => page.locator("h1 + p").textContent();
  const cards = () => page.locator("article");

  beforeAll(async () => {
    server = await servePageBuild();
    [browser, backend] = await Promise.all([launchChromium(), startDevBackend("kb-token", [server.url.replace(/\/$/, "")])]);
    for (const units of [filler.slice(0, 300), filler.slice(300), known]) {
      expect((await api("/commit", { method: "POST", body: JSON.stringify({ units }) })).ok).toBe(true);
    }
    context = await browser.newContext({ viewport: { width: 1280, height: 820 }, acceptDownloads: true });
    await context.addInitScript(
      fakeBridgeScript({
        store: { connection: { mode: "local", email: "kim@example.com", localDirectPort: backend.port, localTunnelPort: 18800 } },
        savedFile: null,
        credential: backend.token,
      }),
    );
    page = await context.newPage();
    await page.goto(server.url);
  });
  afterAll(async () => {
    await context?.close();
    await browser?.close();
    await server?.close();
    await backend?.stop();
  });

  it("loads all 600 units and narrows them by text and by tag", async () => {
    await page.getByRole("button", { name: "Wissensdatenbank", exact: true }).click();
    await expect.poll(subtitle).toBe("600 Wissens-Einheiten");
    const search = page.getByLabel("Suche");

    // Capitals in the query, a match only in the source name, then a tag alone.
    await search.fill("TELEFONISCH");
    await expect.poll(subtitle).toBe("1 von 600 Wissens-Einheiten");
    await search.fill("jahresabschluss-übersicht");
    await expect.poll(subtitle).toBe("1 von 600 Wissens-Einheiten");
    await expect.poll(() => cards().first().textContent()).toContain("Urlaubsrückstellungen");
    await search.fill("");
    await page.getByRole("toolbar", { name: "Tags" }).getByRole("button", { name: /^#vertrieb / }).click();
    await expect.poll(subtitle).toBe("2 Wissens-Einheiten");
    await search.fill("einwände");
    await expect.poll(subtitle).toBe("1 von 600 Wissens-Einheiten");
    await page.screenshot({ path: join(artifactFolder, "kb-01-narrowed.png") });
    await search.fill("");
    await page.getByRole("toolbar", { name: "Tags" }).getByRole("button", { name: "alle", exact: true }).click();
    await expect.poll(subtitle).toBe("600 Wissens-Einheiten");
  });

  it("mounts only the cards near the view, each card once scrolled to, and keeps an edit out of sight", async () => {
    await expect.poll(subtitle).toBe("600 Wissens-Einheiten");
    const listed = (await (await api("/curate?limit=600")).json()) as KnowledgeUnit[];
    const view = page.locator("main");
    const mounted = async () => {
      const count = await cards().count();
      expect(count).toBeGreaterThan(5);
      expect(count).toBeLessThan(40);
    };
    const cardsApart = async () => (await page.evaluate(cardsInSight)).apart;
    await mounted();
    await expect.poll(cardsApart).toBe(true);

    await cards().first().getByRole("button", { name: "Bearbeiten" }).click();
    await page.getByLabel("Text", { exact: true }).fill("Noch nicht gespeichert.");
    await view.evaluate((main) => main.scrollTo(0, main.scrollHeight));
    const last = cards().filter({ hasText: listed[599].text });
    await expect.poll(() => last.isVisible()).toBe(true);
    await mounted();
    await expect.poll(cardsApart).toBe(true);
    await view.evaluate((main) => main.scrollTo(0, 0));
    await expect.poll(() => page.getByLabel("Text", { exact: true }).inputValue()).toBe("Noch nicht gespeichert.");
    await page.getByRole("button", { name: "Abbrechen" }).click();

    // The keyboard walks from card to card past the ones mounted at first: each card
    // is three stops, its tag, ✎ and 🗑.
    await cards().first().getByRole("button", { name: "Bearbeiten" }).focus();
    for (let i = 0; i < 120; i++) await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.closest("article")?.textContent ?? "")).toContain(listed[40].text);
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Bearbeiten");
    await view.evaluate((main) => main.scrollTo(0, 0));
  });

  it("searches by meaning", async () => {
    await page.getByRole("button", { name: "Bedeutung", exact: true }).click();
    await page.getByLabel("Suche").fill("Wann sollte man nach einem Angebot nachfassen?");
    await expect.poll(subtitle).toMatch(/^\d+ Treffer \(nach Bedeutung\)$/);
    await page.screenshot({ path: join(artifactFolder, "kb-02-by-meaning.png") });
    await expect.poll(() => cards().first().textContent()).toContain("Nach einem Angebot sollte man nach drei Tagen telefonisch nachfassen.");
    await page.screenshot({ path: join(artifactFolder, "kb-02-by-meaning.png") });
    await page.getByLabel("Suche").fill("");
    await page.getByRole("button", { name: "Text", exact: true }).click();
    await expect.poll(subtitle).toBe("600 Wissens-Einheiten");
  });

  it("edits and deletes units in the backend", async () => {
    const search = page.getByLabel("Suche");
    await search.fill("Urlaubsrückstellungen");
    const card = cards().filter({ hasText: "Urlaubsrückstellungen" });
    await card.getByRole("button", { name: "Bearbeiten" }).click();
    await card.getByLabel("Text", { exact: true }).fill("Urlaubsrückstellungen bucht die Abteilung im November.");
    await card.getByRole("button", { name: "Speichern" }).click();
    await expect.poll(() => cards().first().textContent()).toContain("im November.");
    await expect.poll(async () => (await storedUnits()).find((unit) => unit.id === "k3")?.text).toBe(
      "Urlaubsrückstellungen bucht die Abteilung im November.",
    );

    await search.fill("Lagerplatz 596 ");
    await expect.poll(subtitle).toBe("1 von 600 Wissens-Einheiten");
    await cards().first().getByRole("button", { name: "Löschen" }).click();
    await cards().first().getByRole("button", { name: "löschen" }).click();
    await expect.poll(subtitle).toBe("0 von 599 Wissens-Einheiten");
    await expect.poll(async () => (await storedUnits()).some((unit) => unit.id === "f596")).toBe(false);
    await search.fill("");
  });

  it("exports both formats into the download folder and says where", async () => {
    const download = async (title: string) => {
      await page.getByTitle(title).click();
      const notice = page.getByRole("status").filter({ hasText: "Gespeichert unter" });
      await notice.waitFor();
      const path = /Gespeichert unter (.+?)Ordner öffnen/.exec((await notice.textContent())!)![1];
      const saved = (await page.evaluate<FakeHostState>(fakeHostStateScript)).downloads![path];
      return { name: path.split("/").at(-1), text: Buffer.from(saved, "latin1").toString("utf8") };
    };
    const markdown = await download("Als Markdown exportieren");
    expect(markdown.name).toBe("orvalen-wissen.md");
    expect(markdown.text).toMatch(/^# Wissensdatenbank\n\n599 Wissens-Einheiten\n/);
    expect(markdown.text).toContain("im November.");
    const json = await download("Als JSON exportieren");
    expect(json.name).toBe("orvalen-wissen.json");
    // The backend's export is the list of units itself, saved byte for byte.
    const exported = JSON.parse(json.text) as unknown;
    expect(Array.isArray(exported)).toBe(true);
    const units = exported as KnowledgeUnit[];
    expect(units).toHaveLength(599);
    expect(units.map((unit) => unit.id)).not.toContain("f596");
  });

  it("answers a sample question piece by piece, with its sources", async () => {
    await page.getByRole("button", { name: "Frag dein Wissen", exact: true }).click();
    // Every text the answer shows on its way, to see it grow.
    await page.evaluate(() => {
      const seen: string[] = [];
      new MutationObserver(() => {
        const text = document.querySelector("[aria-label=Antwort]")?.textContent ?? "";
        if (text !== seen.at(-1)) seen.push(text);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
      Object.assign(window, { answerStates: () => seen });
    });
    await page.getByRole("button", { name: "Wie oft sollte man nachfassen?" }).click();
    const sources = page.getByRole("region", { name: "Quellen" });
    await sources.waitFor();
    await expect.poll(() => page.getByRole("button", { name: "Fragen" }).isEnabled(), { timeout: 30_000 }).toBe(true);
    expect(await sources.textContent()).toContain("vertrieb.md");
    const states = await page.evaluate(() => (window as unknown as { answerStates(): string[] }).answerStates());
    const growing = states.filter((state) => state.length > 0);
    expect(growing.length).toBeGreaterThan(2);
    for (let i = 1; i < growing.length; i++) expect(growing[i].length).toBeGreaterThanOrEqual(growing[i - 1].length);
    await page.screenshot({ path: join(artifactFolder, "ask-01-answer.png") });
    // The samples are gone once a question was asked.
    expect(await page.getByRole("button", { name: "Wie oft sollte man nachfassen?" }).count()).toBe(0);
  });
});

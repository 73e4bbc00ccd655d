// The journey with the keyboard alone (Tab and Shift+Tab, Enter, Space, Escape, the
// arrows) in Chromium against a scripted backend: after every action the focus lands
// on the natural next place, never on the document, and the results away from it are
// said in the live region.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../support/chromium";
import { events, json, startScriptedBackend, wellBehaved, type ScriptedBackend } from "../support/scripted-backend";
import { servePageBuild, type PageServer } from "../support/static-server";
import { prepareWalk } from "../support/view-walk";

const units = [
  { id: "u1", kind: "fakt", text: "Wasser siedet auf Meereshöhe bei 100 °C.", question: null, tags: ["physik"] },
  { id: "u2", kind: "fakt", text: "Eis schmilzt bei 0 °C.", question: null, tags: ["physik"] },
  { id: "u3", kind: "regel", text: "Nach drei Tagen nachfassen.", question: null, tags: ["vertrieb"] },
];

// What the review of the chosen file offers.
const reviewed = [
  { id: "r1", kind: "fakt", text: "Notiz eins.", question: null, tags: [] },
  { id: "r2", kind: "fakt", text: "Notiz zwei.", question: null, tags: [] },
  { id: "r3", kind: "fakt", text: "Notiz drei.", question: null, tags: [] },
];

describe("the journey by keyboard in Chromium", () => {
  let browser: Browser;
  let server: PageServer;
  let backend: ScriptedBackend;

  beforeAll(async () => {
    server = await servePageBuild();
    backend = await startScriptedBackend({
      ...wellBehaved(),
      "/curate": json(units),
      "/curate/u1": (request, response) => {
        response.writeHead(200, { "Content-Type": "application/json" });
        response.end(request.method === "PATCH" ? JSON.stringify({ text: "Wasser siedet bei 100 °C." }) : "{}");
      },
      "/preview/stream": events({ type: "done", source: "notiz.txt", units: reviewed, rejected_verbatim: 0, pages: 1, duplicates: [] }),
      "/commit": json({ added: 1 }),
    });
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
    await backend?.close();
  });

  // The focused element as "tag name", its name being its label or its text.
  const focused = (page: Page) =>
    page.evaluate(() => {
      const element = document.activeElement as HTMLElement | null;
      if (!element || element === document.body) return "document";
      const labelled = (element as HTMLInputElement).labels?.[0]?.textContent;
      const name = element.getAttribute("aria-label") ?? labelled ?? element.textContent ?? "";
      return element.tagName.toLowerCase() + " " + name.replace(/\s+/g, " ").trim().slice(0, 60);
    });
  const liveRegion = (page: Page) => page.locator("[data-live-region]").textContent();
  // The name of the card that holds the focus, if a card does.
  const focusedCard = (page: Page) => page.evaluate(() => document.activeElement?.closest("article")?.getAttribute("aria-label"));
  // The count is announced once the narrowing has rested (700 ms).
  const ANNOUNCED = { timeout: 5000 };

  // Tabs until the focus is on an element whose description starts with `target`.
  async function tabTo(page: Page, target: string, key = "Tab", most = 24): Promise<string[]> {
    const passed: string[] = [];
    for (let step = 0; step < most; step++) {
      await page.keyboard.press(key);
      const now = await focused(page);
      passed.push(now);
      if (now.startsWith(target)) return passed;
    }
    throw new Error(`"${target}" not reached; passed ${passed.join(" | ")}`);
  }

  it("reaches and operates every step, and the focus follows each action", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    // Nobody signed in, an update offered (the banner shows).
    await prepareWalk(context, backend);
    const page = await context.newPage();
    try {
      await page.goto(server.url);
      await page.getByRole("button", { name: "Anmelden" }).waitFor();

      // A refused sign-in: the button, disabled while it ran, has the focus again.
      const healthy = backend.answers["/health"];
      backend.answers["/health"] = (_request, response) => {
        response.writeHead(503);
        response.end();
      };
      await tabTo(page, "select Modus");
      await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("input Port");
      await page.keyboard.press("Tab");
      await page.keyboard.type("anna@example.com");
      await page.keyboard.press("Tab");
      await page.keyboard.type("geheim");
      await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("button Anmelden");
      await page.keyboard.press("Enter");
      await page.getByRole("alert").waitFor();
      await expect.poll(() => focused(page)).toBe("button Anmelden");

      // Sign in: the overview's heading takes the focus from the vanished form.
      backend.answers["/health"] = healthy;
      await page.keyboard.press("Shift+Tab");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("h1 Willkommen, anna 👋");

      // Später: the banner goes, and the focus passes to what followed it.
      await page.getByText("Update verfügbar").first().waitFor();
      await tabTo(page, "button Später", "Shift+Tab");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("button Übersicht");
      expect(await page.getByText("Update verfügbar").count()).toBe(0);

      // The skip link, the first stop, leads to the view's heading.
      await tabTo(page, "a Zum Inhalt springen", "Shift+Tab");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("h1 Willkommen, anna 👋");

      // A tile opens its view; the view's heading takes the focus.
      await tabTo(page, "button WissensdatenbankGespeichertes");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("h1 Wissensdatenbank");

      // The export buttons are named in words; the tags are one stop, walked with the
      // arrows, which keeps the stop on the chip last reached; then the first card.
      await page.locator("h1 + p", { hasText: "3 Wissens-Einheiten" }).waitFor();
      // The host says which sources it knows only after the cards are drawn.
      await page.getByRole("button", { name: "Quelle öffnen" }).first().waitFor();
      expect(await tabTo(page, "button alle")).toEqual([
        "button Als Markdown exportieren – .md",
        "button Als JSON exportieren – .json",
        "button Aktualisieren",
        "input Suche",
        "button Text",
        "button Bedeutung",
        "button alle",
      ]);
      const chips: string[] = [];
      for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowLeft", "End", "Home", "ArrowLeft"]) {
        await page.keyboard.press(key);
        chips.push(await focused(page));
      }
      expect(chips).toEqual([
        "button #physik 2",
        "button #vertrieb 1",
        "button alle",
        "button #vertrieb 1",
        "button #vertrieb 1",
        "button alle",
        "button #vertrieb 1",
      ]);
      // A card's source opens from its first line; its tags come after its text, each a
      // stop of its own.
      await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("button Quelle öffnen");
      await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("button #physik – nach diesem Tag eingrenzen");
      await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("button Bearbeiten");
      for (let stop = 0; stop < 3; stop++) await page.keyboard.press("Shift+Tab");
      expect(await focused(page)).toBe("button #vertrieb 1");
      for (let stop = 0; stop < 3; stop++) await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("button Bearbeiten");

      // Edit: the field takes the focus; Escape and "Speichern" hand it back to ✎.
      await page.keyboard.press("Enter");
      expect(await focused(page)).toMatch(/^textarea /);
      await page.keyboard.press("Escape");
      await expect.poll(() => focused(page)).toBe("button Bearbeiten");
      await page.keyboard.press("Space");
      await page.keyboard.type(" Gekürzt.");
      await tabTo(page, "button Speichern");
      await page.keyboard.press("Enter");
      await page.getByText("Wasser siedet bei 100 °C.", { exact: true }).waitFor();
      await expect.poll(() => focused(page)).toBe("button Bearbeiten");

      // Delete: the confirmation takes the focus and names the unit; Escape cancels to 🗑;
      // a confirmed delete passes the focus to the next card.
      await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("button Löschen");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("button Einheit „Wasser siedet bei 100 °C.“ löschen");
      await page.keyboard.press("Escape");
      await expect.poll(() => focused(page)).toBe("button Löschen");
      await page.keyboard.press("Enter");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("article fakt: Eis schmilzt bei 0 °C.");
      await expect.poll(() => liveRegion(page), ANNOUNCED).toBe("2 Wissens-Einheiten");

      // Ingest: the chooser opens from the drop zone; the commit's outcome takes the
      // focus.
      // The navigation's entry stays where it is, and keeps the focus.
      await tabTo(page, "button Wissen einspielen", "Shift+Tab", 40);
      await page.keyboard.press("Enter");
      await page.getByRole("heading", { name: "Wissen einspielen" }).waitFor();
      expect(await focused(page)).toBe("button Wissen einspielen");
      const chooser = page.waitForEvent("filechooser");
      await tabTo(page, "div Dateien hierher ziehen");
      await page.keyboard.press("Enter");
      await (await chooser).setFiles({ name: "notiz.txt", mimeType: "text/plain", buffer: Buffer.from("Notiz") });
      await page.getByRole("button", { name: /^In KB übernehmen/ }).waitFor();

      // In the review, Speichern hands the focus back to the edited card's ✎, and ×
      // passes it to the card that followed.
      await tabTo(page, "button Bearbeiten");
      expect(await focusedCard(page)).toBe("fakt: Notiz eins.");
      await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("button Einheit verwerfen");
      await tabTo(page, "button Bearbeiten");
      expect(await focusedCard(page)).toBe("fakt: Notiz zwei.");
      await page.keyboard.press("Enter");
      expect(await focused(page)).toMatch(/^textarea /);
      await page.keyboard.press("End");
      await page.keyboard.type(" Ergänzt.");
      await tabTo(page, "button Speichern");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("button Bearbeiten");
      expect(await focusedCard(page)).toBe("fakt: Notiz zwei. Ergänzt.");
      await page.keyboard.press("Tab");
      expect(await focused(page)).toBe("button Einheit verwerfen");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("article fakt: Notiz drei.");
      await tabTo(page, "button In KB übernehmen (2)");
      await page.keyboard.press("Enter");
      await expect.poll(() => focused(page)).toBe("div ✓ 1 Einheit in der Knowledge Base.");
      // The focus reads the outcome; the live region does not say it again: what it
      // said last is that the file was added.
      expect(await liveRegion(page)).toBe("1 Datei hinzugefügt: notiz.txt");
    } finally {
      await context.close();
    }
  });
});

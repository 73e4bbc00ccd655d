// axe-core over every view and its main states, in the dark and the light scheme, in
// Chromium against a scripted backend: no violation of WCAG 2.2 AA may be found.
import axe from "axe-core";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "../support/chromium";
import { fakeBridgeScript } from "../support/fake-bridge";
import { events, json, startScriptedBackend, wellBehaved, type Answer, type ScriptedBackend } from "../support/scripted-backend";
import { servePageBuild, type PageServer } from "../support/static-server";

const WCAG_22_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"];

const failing =
  (status: number): Answer =>
  (_request, response) => {
    response.writeHead(status);
    response.end();
  };

// A backend that cannot be reached: the connection breaks before any answer.
const unreachable: Answer = (request) => request.socket.destroy();

// A preview that reports progress and never ends.
const stillProcessing: Answer = (_request, response) => {
  response.writeHead(200, { "Content-Type": "text/event-stream" });
  response.write("data: " + JSON.stringify({ type: "progress", label: "Lese Seite 1" }) + "\n\n");
};

// Every unit kind the views draw, with tags for the chips and one known duplicate.
const reviewed = [
  { id: "r1", kind: "fakt", text: "Jede Lieferung wird beim Wareneingang geprüft.", question: null, tags: [] },
  { id: "r2", kind: "faq", text: "Innerhalb von zwei Tagen.", question: "Wann geht beschädigte Ware zurück?", tags: [] },
];

// The update check answers with an offer, so the banner shows; its installation runs
// until the suite calls window.failInstall().
const updateOffer = `(() => {
  const bridge = window.__ORVALEN_IPC__;
  const invoke = bridge.invoke.bind(bridge);
  bridge.invoke = (command, args) => {
    if (command === "updater:check") return Promise.resolve({ rid: 1, version: "9.9.0", body: "Neu" });
    if (command === "updater:download_and_install")
      return new Promise((_, reject) => (window.failInstall = () => reject("Die Signatur passt nicht.")));
    return invoke(command, args);
  };
})();`;

describe("accessibility of every view in Chromium (axe-core, WCAG 2.2 AA)", () => {
  let browser: Browser;
  let server: PageServer;
  let backend: ScriptedBackend;

  beforeAll(async () => {
    server = await servePageBuild();
    backend = await startScriptedBackend({});
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
    await backend?.close();
  });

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
      backend.answers = {
        ...wellBehaved(),
        "/health": failing(503),
        "/preview/stream": events(
          { type: "progress", label: "Lese Seite 1" },
          {
            type: "done",
            source: "lager.txt",
            units: reviewed,
            rejected_verbatim: 2,
            pages: 1,
            duplicates: [{ unit_id: "r1", existing_text: "Jede Lieferung wird geprüft.", score: 0.93 }],
          },
        ),
        "/commit": json({ added: 2 }),
      };
      const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, colorScheme: scheme });
      await context.addInitScript(
        fakeBridgeScript({
          store: { connection: { mode: "local", email: "", localDirectPort: backend.port, localTunnelPort: 18800 } },
          savedFile: null,
          credential: null,
        }),
      );
      await context.addInitScript(updateOffer);
      const page = await context.newPage();
      const checked: Record<string, string[]> = {};
      const check = async (state: string) => {
        await page.addScriptTag({ content: axe.source });
        checked[state] = [
          ...(await violations(page)),
          ...(await faintFieldEdges(page)).map((field) => `field edge: ${field}`),
          ...(await arrowsOffTheme(page)).map((select) => `select arrow: ${select}`),
        ];
      };
      try {
        await page.goto(server.url);

        // Login: empty, then with the failure of an unhealthy backend.
        await page.getByRole("button", { name: "Anmelden" }).waitFor();
        await check("login");
        await page.getByLabel("E-Mail").fill("anna@example.com");
        await page.getByLabel("Drag-&-Drop-Passwort").fill("geheim");
        await page.getByRole("button", { name: "Anmelden" }).click();
        await page.getByRole("alert").waitFor();
        await check("login failed");
        backend.answers["/health"] = wellBehaved()["/health"];
        await page.getByRole("button", { name: "Anmelden" }).click();

        // Overview with its figures, the status panel and the update banner.
        await page.getByText("System-Status").first().waitFor();
        await page.getByText("Update verfügbar").first().waitFor();
        await page.getByText("verbunden").waitFor();
        await check("overview");

        // The update installing, then failed.
        await page.getByRole("button", { name: "Jetzt aktualisieren" }).click();
        await page.getByText("Wird installiert…").waitFor();
        await check("overview installing update");
        await page.evaluate(() => (window as unknown as { failInstall: () => void }).failInstall());
        await page.getByText("Version 9.9.0 · Update fehlgeschlagen").waitFor();
        await check("overview update failed");

        // The backend out of reach: the overview shows offline.
        const reachable = { ...backend.answers };
        for (const path of ["/health", "/diagnostics", "/curate"]) backend.answers[path] = unreachable;
        await page.getByRole("button", { name: "Frag dein Wissen", exact: true }).click();
        await page.getByRole("button", { name: "Übersicht", exact: true }).click();
        await page.getByText("offline", { exact: true }).waitFor();
        await check("overview offline");

        // The knowledge base without units.
        backend.answers = { ...reachable, "/curate": json([]) };
        await page.getByRole("button", { name: "Wissensdatenbank", exact: true }).click();
        await page.getByText(/^Noch keine Einheiten in der KB/).waitFor();
        await check("knowledge base empty");
        backend.answers = { ...reachable };

        // Ingest: empty, a file that failed, a file in review with a duplicate, a unit
        // being edited, committed, and a file still processing.
        await page.getByRole("button", { name: "Wissen einspielen", exact: true }).click();
        await page.getByRole("heading", { name: "Wissen einspielen" }).waitFor();
        await check("ingest empty");
        const drop = async (name: string) => {
          const transfer = await page.evaluateHandle((file) => {
            const data = new DataTransfer();
            data.items.add(new File(["Jede Lieferung wird beim Wareneingang geprüft."], file, { type: "text/plain" }));
            return data;
          }, name);
          await page.getByRole("button", { name: /^Dateien hierher ziehen/ }).dispatchEvent("drop", { dataTransfer: transfer });
        };
        backend.answers["/preview/stream"] = failing(500);
        await drop("kaputt.txt");
        await page.getByRole("region", { name: "kaputt.txt" }).getByRole("alert").waitFor();
        await check("ingest failed");
        backend.answers["/preview/stream"] = reachable["/preview/stream"];
        await drop("lager.txt");
        await page.getByRole("button", { name: /^lager\.txt/ }).click();
        await page.getByRole("button", { name: "Duplikate entfernen" }).waitFor();
        await check("ingest review");
        await page.getByRole("button", { name: "Bearbeiten" }).first().click();
        await page.getByRole("button", { name: "Speichern" }).waitFor();
        await check("ingest editing");
        await page.keyboard.press("Escape");
        await page.getByRole("button", { name: /^In KB übernehmen/ }).click();
        await page.getByText("✓ 2 Einheiten in der Knowledge Base.", { exact: true }).waitFor();
        await check("ingest committed");
        backend.answers["/preview/stream"] = stillProcessing;
        await drop("langsam.txt");
        await page.getByRole("button", { name: /^langsam\.txt/ }).click();
        await page.getByRole("region", { name: "langsam.txt" }).getByText("Lese Seite 1").waitFor();
        await check("ingest processing");

        // Knowledge base: the list with tags, a delete awaiting confirmation, an editor,
        // a search by meaning with its scores.
        await page.getByRole("button", { name: "Wissensdatenbank", exact: true }).click();
        await page.locator("h1 + p", { hasText: "2 Wissens-Einheiten" }).waitFor();
        await check("knowledge base");
        await page.getByRole("button", { name: "Löschen" }).first().click();
        await page.getByRole("button", { name: /löschen$/ }).waitFor();
        await page.getByRole("button", { name: "Bearbeiten" }).last().click();
        await page.getByRole("button", { name: "Speichern" }).waitFor();
        await check("knowledge base confirming and editing");
        await page.getByRole("button", { name: "Bedeutung" }).click();
        await page.getByLabel("Suche").fill("nachfassen");
        await page.getByText("82% Treffer").waitFor();
        await check("knowledge base by meaning");

        // Ask: the samples, an answer with its sources, a failure.
        await page.getByRole("button", { name: "Frag dein Wissen", exact: true }).click();
        await check("ask");
        await page.getByLabel("Frage").fill("Wie oft nachfassen?");
        await page.getByRole("button", { name: "Fragen" }).click();
        await page.getByText("Nach drei Tagen.").first().waitFor();
        await check("ask answered");
        backend.answers["/ask/stream"] = failing(500);
        await page.getByRole("button", { name: "Fragen" }).click();
        await page.getByRole("alert").waitFor();
        await check("ask failed");

        // Connection: beta with the tunnel hint and the saved mark, a failed test, a passed one.
        await page.getByRole("button", { name: "Verbindung", exact: true }).click();
        await page.getByLabel("Modus").selectOption("beta");
        await page.getByText("gespeichert ✓").waitFor();
        await page.getByRole("button", { name: "Verbindung testen" }).click();
        await page.getByText(/^Fehler: /).first().waitFor();
        await check("connection beta failed");
        await page.getByLabel("Modus").selectOption("local");
        await page.getByRole("button", { name: "Verbindung testen" }).click();
        await page.getByText(/^OK · /).first().waitFor();
        await check("connection passed");
      } finally {
        await context.close();
      }
      expect(Object.keys(checked)).toHaveLength(21);
      expect(Object.fromEntries(Object.entries(checked).filter(([, found]) => found.length > 0))).toEqual({});
    });
  }
});

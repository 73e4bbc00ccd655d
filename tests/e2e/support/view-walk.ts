// One walk in Chromium through every view and its main states, against a scripted
// backend and the stand-in bridge, stopping at each state for a suite's checks: the
// login view empty and refused, the overview with the update banner (offered,
// installing, failed) and offline, the knowledge base empty, listed, confirming and
// editing, searched by meaning, ingest empty, failed, in review, editing, committed and
// processing, watched folders with their files listed, the ask view before and after
// an answer and failed, the connection view in beta and local. In a narrow window the views are opened through the folded
// sidebar's menu, as a user would.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll } from "vitest";
import { launchChromium } from "./chromium";
import { fakeBridgeScript } from "./fake-bridge";
import { events, json, startScriptedBackend, wellBehaved, type Answer, type ScriptedBackend } from "./scripted-backend";
import { servePageBuild, type PageServer } from "./static-server";

export const failing =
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

// Every unit kind the views draw, with tags for the chips and one known duplicate; the
// file name and a word too long for a narrow line.
const reviewed = [
  { id: "r1", kind: "fakt", text: "Jede Lieferung wird beim Wareneingang geprüft.", question: null, tags: [] },
  { id: "r2", kind: "faq", text: "Innerhalb von zwei Tagen.", question: "Wann geht beschädigte Ware zurück?", tags: [] },
  {
    id: "r3",
    kind: "fakt",
    text: "Die Prüfliste liegt unter Lager/Wareneingang/Prüfliste_Beschädigungen_und_Rücksendungen_2024.pdf.",
    question: null,
    tags: [],
  },
  ...Array.from({ length: 5 }, (_, i) => ({ id: `r${i + 4}`, kind: "fakt", text: `Regel ${i + 4} des Lagers.`, question: null, tags: [] })),
];
const LONG_FILE = "Lager-Handbuch_Wareneingang_und_Rücksendungen_überarbeitet_2024.txt";

// A watched folder with new and changed files, one of them named at length, and one
// that went missing.
const watchedFolder = (id: string, name: string, changes: Record<string, unknown>) => ({
  id,
  name,
  path: "/home/anna/Dokumente/" + name,
  state: "watching",
  offers: [],
  newCount: 0,
  changedCount: 0,
  files: 0,
  tooLarge: 0,
  incomplete: false,
  ...changes,
});
const watchedFolders = [
  watchedFolder("f1", "Projekte", {
    offers: [
      { path: "Angebote/" + LONG_FILE, name: LONG_FILE, size: 48_000, changed: false },
      { path: "plan.pdf", name: "plan.pdf", size: 2_400_000, changed: true },
    ],
    newCount: 1,
    changedCount: 1,
    files: 12,
    tooLarge: 1,
  }),
  watchedFolder("f2", "Eingang", { state: "missing" }),
];

// The update check answers with an offer, so the banner shows; its installation runs
// until the walk calls window.failInstall().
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

/** Readies a new context for the walk: the stand-in bridge, nobody signed in, an update offered. */
export async function prepareWalk(context: BrowserContext, backend: ScriptedBackend): Promise<void> {
  await context.addInitScript(
    fakeBridgeScript({
      store: { connection: { mode: "local", email: "", localDirectPort: backend.port, localTunnelPort: 18800 } },
      savedFile: null,
      credential: null,
      watched: { folders: watchedFolders, limit: 20 },
      sourceStates: { u1: "present", u2: "moved" },
    }),
  );
  await context.addInitScript(updateOffer);
}

/** Opens a view from the sidebar, or from its menu where the sidebar is folded. */
export async function openView(page: Page, label: string): Promise<void> {
  const menu = page.getByRole("navigation").getByRole("button", { name: "Menü" });
  if ((await menu.isVisible()) && (await menu.getAttribute("aria-expanded")) !== "true") await menu.click();
  await page.getByRole("navigation").getByRole("button", { name: label, exact: true }).click();
}

/**
 * Walks from the login view through every state, calling `check` at each, and answers
 * the states' names in order. `page` is new, of a context readied by prepareWalk.
 */
export async function walkEveryView(
  page: Page,
  baseUrl: string,
  backend: ScriptedBackend,
  check: (state: string) => Promise<void>,
): Promise<string[]> {
  const states: string[] = [];
  const at = async (state: string) => {
    states.push(state);
    await check(state);
  };
  backend.answers = {
    ...wellBehaved(),
    "/health": failing(503),
    "/preview/stream": events(
      { type: "progress", label: "Lese Seite 1" },
      {
        type: "done",
        source: LONG_FILE,
        units: reviewed,
        rejected_verbatim: 2,
        pages: 1,
        duplicates: [{ unit_id: "r1", existing_text: "Jede Lieferung wird geprüft.", score: 0.93 }],
      },
    ),
    "/commit": json({ added: 2 }),
  };
  await page.goto(baseUrl);

  // Login: empty, then with the failure of an unhealthy backend.
  await page.getByRole("button", { name: "Anmelden" }).waitFor();
  await at("login");
  await page.getByLabel("E-Mail").fill("anna.langer-musterfrau@lager.example.com");
  await page.getByLabel("Drag-&-Drop-Passwort").fill("geheim");
  await page.getByRole("button", { name: "Anmelden" }).click();
  await page.getByRole("alert").waitFor();
  await at("login failed");
  backend.answers["/health"] = wellBehaved()["/health"];
  await page.getByRole("button", { name: "Anmelden" }).click();

  // Overview with its figures, the status panel and the update banner.
  await page.getByText("System-Status").first().waitFor();
  await page.getByText("Update verfügbar").first().waitFor();
  await page.getByText("verbunden").waitFor();
  await at("overview");

  // The update installing, then failed.
  await page.getByRole("button", { name: "Jetzt aktualisieren" }).click();
  await page.getByText("Wird installiert…").waitFor();
  await at("overview installing update");
  // The installation asks the host once the updater's script has loaded.
  await page.waitForFunction(() => "failInstall" in window);
  await page.evaluate(() => (window as unknown as { failInstall: () => void }).failInstall());
  await page.getByText("Version 9.9.0 · Update fehlgeschlagen").waitFor();
  await at("overview update failed");

  // The backend out of reach: the overview shows offline.
  const reachable = { ...backend.answers };
  for (const path of ["/health", "/diagnostics", "/curate"]) backend.answers[path] = unreachable;
  await openView(page, "Frag dein Wissen");
  await openView(page, "Übersicht");
  await page.getByText("offline", { exact: true }).waitFor();
  await at("overview offline");

  // The knowledge base without units.
  backend.answers = { ...reachable, "/curate": json([]) };
  await openView(page, "Wissensdatenbank");
  await page.getByText(/^Noch keine Einheiten in der KB/).waitFor();
  await at("knowledge base empty");
  backend.answers = { ...reachable };

  // Ingest: empty, a file that failed, a file in review with a duplicate, a unit
  // being edited, committed, and a file still processing.
  await openView(page, "Wissen einspielen");
  await page.getByRole("heading", { name: "Wissen einspielen" }).waitFor();
  await page.getByText("1 neue und 1 geänderte Datei in Projekte").waitFor();
  await at("ingest empty");
  await page.getByRole("button", { name: "Dateien zeigen" }).click();
  await page.getByText("plan.pdf · 2,3 MB · geändert").waitFor();
  await at("ingest watched files listed");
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
  await at("ingest failed");
  backend.answers["/preview/stream"] = reachable["/preview/stream"];
  await drop(LONG_FILE);
  await page.getByRole("button", { name: new RegExp("^" + LONG_FILE.replaceAll(".", "\\.")) }).click();
  await page.getByRole("button", { name: "Duplikate entfernen" }).waitFor();
  await at("ingest review");
  await page.getByRole("button", { name: "Bearbeiten" }).first().click();
  await page.getByRole("button", { name: "Speichern" }).waitFor();
  await at("ingest editing");
  await page.keyboard.press("Escape");
  await page.getByRole("button", { name: /^In KB übernehmen/ }).click();
  await page.getByText("✓ 2 Einheiten in der Knowledge Base.", { exact: true }).waitFor();
  await at("ingest committed");
  backend.answers["/preview/stream"] = stillProcessing;
  await drop("langsam.txt");
  await page.getByRole("button", { name: /^langsam\.txt/ }).click();
  await page.getByRole("region", { name: "langsam.txt" }).getByText("Lese Seite 1").waitFor();
  await at("ingest processing");

  // Knowledge base: the list with tags, a delete awaiting confirmation, an editor,
  // a search by meaning with its scores.
  await openView(page, "Wissensdatenbank");
  await page.locator("h1 + p", { hasText: "2 Wissens-Einheiten" }).waitFor();
  await page.getByRole("button", { name: "Quelle öffnen" }).waitFor();
  await page.getByText("Datei verschoben oder gelöscht").waitFor();
  await at("knowledge base");
  await page.getByRole("button", { name: "Löschen" }).first().click();
  await page.getByRole("button", { name: /löschen$/ }).waitFor();
  await page.getByRole("button", { name: "Bearbeiten" }).last().click();
  await page.getByRole("button", { name: "Speichern" }).waitFor();
  await at("knowledge base confirming and editing");
  await page.getByRole("button", { name: "Bedeutung" }).click();
  await page.getByLabel("Suche").fill("nachfassen");
  await page.getByText("82% Treffer").waitFor();
  await at("knowledge base by meaning");

  // Ask: the samples, an answer with its sources, a failure.
  await openView(page, "Frag dein Wissen");
  await at("ask");
  await page.getByLabel("Frage").fill("Wie oft nachfassen?");
  await page.getByRole("button", { name: "Fragen" }).click();
  await page.getByText("Nach drei Tagen.").first().waitFor();
  await at("ask answered");
  backend.answers["/ask/stream"] = failing(500);
  await page.getByRole("button", { name: "Fragen" }).click();
  await page.getByRole("alert").waitFor();
  await at("ask failed");

  // Connection: beta with the tunnel hint and the saved mark, a failed test, a passed one.
  await openView(page, "Verbindung");
  await page.getByLabel("Modus").selectOption("beta");
  await page.getByText("gespeichert ✓").waitFor();
  await page.getByRole("button", { name: "Verbindung testen" }).click();
  await page.getByText(/^Fehler: /).first().waitFor();
  await at("connection beta failed");
  await page.getByLabel("Modus").selectOption("local");
  await page.getByRole("button", { name: "Verbindung testen" }).click();
  await page.getByText(/^OK · /).first().waitFor();
  await at("connection passed");
  return states;
}

export interface WalkSetting {
  width: number;
  height: number;
  colorScheme?: "dark" | "light";
  forcedColors?: boolean;
}

/**
 * Call once at the top of a suite's describe: Chromium, the page build and a scripted
 * backend for the suite's walks. Each walk runs in a fresh context of the setting's
 * viewport and media and answers the states' names in order.
 */
export function walksInChromium(): (setting: WalkSetting, check: (page: Page, state: string) => Promise<void>) => Promise<string[]> {
  let browser: Browser;
  let server: PageServer;
  let backend: ScriptedBackend;
  beforeAll(async () => {
    [server, backend, browser] = await Promise.all([servePageBuild(), startScriptedBackend({}), launchChromium()]);
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
    await backend?.close();
  });
  return async ({ width, height, colorScheme, forcedColors }, check) => {
    const context = await browser.newContext({ viewport: { width, height }, colorScheme });
    try {
      await prepareWalk(context, backend);
      const page = await context.newPage();
      if (forcedColors) await page.emulateMedia({ forcedColors: "active" });
      return await walkEveryView(page, server.url, backend, (state) => check(page, state));
    } finally {
      await context.close();
    }
  };
}

// The real window's zoom: Ctrl+Plus, Ctrl+Minus, Ctrl+0 and Ctrl+wheel, typed and turned
// through the X server as a user does, change the page's zoom in steps up to 400 %; the
// level is kept in studio.json and the window opens at it; and at 200 % every view
// reflows: nothing scrolls sideways and every control can be reached and hit
// (layout-faults.ts), the review's corner buttons clear of WebKit's overlay scrollbar,
// which at 100 % would otherwise take the click meant for a unit's ×; and the page's own
// keys pass through the window's.
import { execFile } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { layoutFaultsScript } from "../support/layout-faults";
import { events, json, startScriptedBackend, wellBehaved, type ScriptedBackend } from "../support/scripted-backend";
import { LOGIN_FIELD, signInThroughLoginView } from "../support/sign-in";
import { until } from "../support/webdriver";
import { windowOrigin } from "../support/window-layout";

const run = promisify(execFile);

// What the pointer does at a point of the window (in its own pixels).
async function overWindowAt(app: RunningApp, point: { x: number; y: number }, ...actions: string[]): Promise<void> {
  const origin = windowOrigin(app.env);
  const [x, y] = [origin.x + Math.round(point.x), origin.y + Math.round(point.y)];
  await run("xdotool", ["mousemove", String(x), String(y), ...actions], { env: app.env });
}
// Keys typed and the wheel turned with the pointer over the middle of the window.
const overWindow = (app: RunningApp, ...actions: string[]) => overWindowAt(app, { x: 640, y: 410 }, ...actions);
const press = (app: RunningApp, keys: string) => overWindow(app, "key", "--clearmodifiers", keys);
const wheel = (app: RunningApp, button: "4" | "5") => overWindow(app, "keydown", "ctrl", "click", button, "keyup", "ctrl");

// The page's width in CSS px is the window's 1280 px over the zoom.
async function zoomedTo(app: RunningApp, percent: number): Promise<void> {
  const width = Math.round(128000 / percent);
  await until(`the page zoomed to ${percent} %`, async () => {
    const now = await app.session.execute<number>("return document.documentElement.clientWidth");
    return Math.abs(now - width) <= 1 ? true : undefined;
  });
}

const studioFile = (home: string) => join(home, "config", "com.orvalen.studio", "studio.json");
const stored = (home: string) =>
  JSON.parse(readFileSync(studioFile(home), "utf8")) as { zoom?: number; connection?: { email?: string } };

describe("the window's zoom", () => {
  let backend: ScriptedBackend;
  let home: string;
  let app: RunningApp | undefined;
  let edited = 0;

  beforeAll(async () => {
    const units = Array.from({ length: 9 }, (_, i) => ({
      id: `r${i}`,
      kind: "fakt",
      text: `Regal ${i} steht im Lager_Wareneingang_Prüfbereich_Nord_${i}.`,
      question: i === 0 ? "Wo steht das Regal?" : null,
      tags: [],
    }));
    backend = await startScriptedBackend({
      ...wellBehaved(),
      "/curate/u1": (request, response) => {
        if (request.method === "PATCH") edited += 1;
        json({ text: "Wasser siedet auf Meereshöhe bei 100 °C, gekocht." })(request, response);
      },
      "/preview/stream": events({ type: "done", source: "lager.txt", units, rejected_verbatim: 1, pages: 2, duplicates: [] }),
      "/commit": json({ added: 9 }),
    });
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { email: "", localDirectPort: backend.port, token: "" } });
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
    await backend?.close();
  });

  it("goes in steps up to 400 % with the keys and the wheel, and back to 100 % with Ctrl+0", async () => {
    app = await startApp({}, home);
    await app.session.waitFor(LOGIN_FIELD);
    await zoomedTo(app, 100);
    for (const percent of [110, 125, 150, 175, 200, 250, 300, 400]) {
      await press(app, "ctrl+plus");
      await zoomedTo(app, percent);
    }
    // At 400 % it stays: one step out from there is 300 %.
    await press(app, "ctrl+plus");
    await press(app, "ctrl+minus");
    await zoomedTo(app, 300);
    await press(app, "ctrl+0");
    await zoomedTo(app, 100);
    await wheel(app, "4");
    await wheel(app, "4");
    await zoomedTo(app, 125);
    await wheel(app, "5");
    await zoomedTo(app, 110);
    await press(app, "ctrl+KP_Subtract");
    await zoomedTo(app, 100);
  });

  it("keeps the level beside the connection settings and opens at it", async () => {
    await signInThroughLoginView(app!, "kim@example.com", "tok");
    await press(app!, "ctrl+plus");
    await press(app!, "ctrl+plus");
    await press(app!, "ctrl+plus");
    await press(app!, "ctrl+plus");
    await press(app!, "ctrl+plus");
    await zoomedTo(app!, 200);
    await until("the level written", async () => (stored(home).zoom === 200 ? true : undefined));
    await app!.stop();

    app = await startApp({}, home);
    await app.session.waitForText("System-Status");
    await zoomedTo(app, 200);
    expect(stored(home).zoom).toBe(200);
    expect(stored(home).connection?.email).toBe("kim@example.com");
  });

  // Clicks land where the zoomed page draws the button (WebDriver's own clicks do not
  // take the zoom into account).
  const clickCentreOf = async (name: string, zoom: number) => {
    const centre = await app!.session.execute<{ x: number; y: number } | null>(
      `const button = [...document.querySelectorAll("button, [role=button]")].find((b) =>
         (b.getAttribute("aria-label") ?? b.textContent.trim()) === arguments[0] && b.checkVisibility());
       if (!button) return null;
       button.scrollIntoView({ block: "center" });
       const box = button.getBoundingClientRect();
       return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`,
      name,
    );
    if (!centre) throw new Error(`no button "${name}" shown`);
    await overWindowAt(app!, { x: centre.x * zoom, y: centre.y * zoom }, "click", "1");
  };
  const click = (name: string) => clickCentreOf(name, 2);
  // Through the folded sidebar's menu, as a user does at this width.
  const open = async (label: string) => {
    await click("Menü");
    await click(label);
  };

  it("holds every view at 200 %: nothing scrolls sideways, every control can be hit", async () => {
    const session = app!.session;
    const faults: Record<string, string[]> = {};
    const check = async (state: string) => {
      faults[state] = await session.execute<string[]>(layoutFaultsScript);
    };
    await check("overview");
    await click("Menü");
    const menuOpen = () => session.execute<boolean>("return document.querySelector('nav [aria-expanded=true]') !== null");
    await until("the menu open", async () => ((await menuOpen()) ? true : undefined));
    await check("overview, menu open");
    await click("Wissensdatenbank");
    await session.waitForText("2 Wissens-Einheiten");
    await check("knowledge base");
    await click("Bearbeiten");
    await session.waitFor("textarea");
    await check("knowledge base editing");

    await open("Wissen einspielen");
    await session.execute(`
      const data = new DataTransfer();
      data.items.add(new File(["Notiz"], "Lager-Handbuch_Wareneingang_überarbeitet_2024.txt", { type: "text/plain" }));
      const zone = [...document.querySelectorAll("[role=button]")].find((e) => e.textContent.startsWith("Dateien hierher"));
      zone.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));`);
    await session.waitForText("In KB übernehmen (9)");
    await check("ingest review");

    // At 100 % the list's scrollbar, once the wheel has shown it, lies widest over the
    // cards' right edge: a click on the centre of a unit's × still reaches it.
    await press(app!, "ctrl+0");
    await zoomedTo(app!, 100);
    const list = await session.execute<{ x: number; y: number }>(
      `const units = document.querySelector("section article").parentElement;
       units.scrollIntoView({ block: "center" });
       const box = units.getBoundingClientRect();
       return { x: box.right - 8, y: box.top + box.height / 2 };`,
    );
    await overWindowAt(app!, list, "click", "5", "click", "4");
    await clickCentreOf("Einheit verwerfen", 1);
    await session.waitForText("In KB übernehmen (8)");
    for (let step = 0; step < 5; step++) await press(app!, "ctrl+plus");
    await zoomedTo(app!, 200);

    await open("Frag dein Wissen");
    await session.type(await session.findByLabel("Frage"), "Wie oft nachfassen?");
    await click("Fragen");
    await session.waitForText("Quellen (1)");
    await check("ask answered");

    await open("Verbindung");
    await session.execute(`
      const select = document.querySelector("select");
      select.value = "beta";
      select.dispatchEvent(new Event("change", { bubbles: true }));`);
    await session.waitForText("Tunnel vorher öffnen");
    await check("connection beta");
    await app!.screenshot("zoom-200-connection");
    // Back to the backend of this suite.
    await session.execute(`
      const select = document.querySelector("select");
      select.value = "local";
      select.dispatchEvent(new Event("change", { bubbles: true }));`);
    // Stored as it is shown: the host takes the page's store commands in order.
    await until("the mode local", async () =>
      (await session.execute<boolean>("return !document.body.textContent.includes('Tunnel vorher öffnen')")) ? true : undefined,
    );

    expect(Object.fromEntries(Object.entries(faults).filter(([, found]) => found.length > 0))).toEqual({});
    expect(Object.keys(faults)).toHaveLength(7);
  });

  it("leaves the page its own keys: Ctrl+F and Escape in the search, Ctrl+Enter in an editor", async () => {
    const session = app!.session;
    const focusedLabel = () => session.execute<string | null>("return document.activeElement.getAttribute('aria-label')");
    await open("Wissensdatenbank");
    await session.waitForText("2 Wissens-Einheiten");
    await press(app!, "ctrl+f");
    await until("the search field focused", async () => ((await focusedLabel()) === "Suche" ? true : undefined));
    await overWindow(app!, "type", "Meeres");
    await session.waitForText("1 von 2 Wissens-Einheiten");
    await press(app!, "Escape");
    await session.waitForText("2 Wissens-Einheiten");
    expect(await session.execute<string>("return document.activeElement.value")).toBe("");

    await click("Bearbeiten");
    await until("the editor's text focused", async () => ((await focusedLabel()) === "Text" ? true : undefined));
    await press(app!, "End");
    await overWindow(app!, "type", ", gekocht");
    await press(app!, "ctrl+Return");
    await session.waitForText("100 °C, gekocht.");
    expect(edited).toBe(1);
    expect(await session.execute<number>("return document.querySelectorAll('textarea').length")).toBe(0);
  });
});

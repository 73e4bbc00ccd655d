// The real window on a light and on a dark desktop: the page takes the desktop's
// preference (the settings portal, else the GTK theme), switches live when the
// desktop does, and the window's frame stays dark throughout. Screenshots of every
// view in both schemes go to the test artifacts.
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { startScriptedBackend, wellBehaved, type ScriptedBackend } from "../support/scripted-backend";
import { clickButton, LOGIN_FIELD } from "../support/sign-in";
import {
  NO_PREFERENCE,
  PREFERS_DARK,
  PREFERS_LIGHT,
  startSettingsPortal,
  type SettingsPortal,
} from "../support/settings-portal";
import { until } from "../support/webdriver";
import { nearlySameColour, pictureOfWindow, pixelAt, type Rgb } from "../support/window-picture";
import { applicationWindowId } from "../support/window-layout";

const LIGHT = { background: "rgb(246, 248, 253)", text: "rgb(11, 19, 32)", prefersLight: true };
const DARK = { background: "rgb(11, 19, 32)", text: "rgb(238, 242, 251)", prefersLight: false };
const LIGHT_PIXEL: Rgb = [246, 248, 253];
const DARK_PIXEL: Rgb = [11, 19, 32];

const palette = `
  const body = getComputedStyle(document.body);
  return {
    background: body.backgroundColor,
    text: body.color,
    prefersLight: matchMedia('(prefers-color-scheme: light)').matches,
  };`;

// Each view, and what holds in it alone once the answers it asks for are on screen (a
// script with `main`, the view's main area): the views that ask for nothing show their
// own heading and their own first content.
const VIEWS: [string, string][] = [
  ["Übersicht", "return main.textContent.includes('verbunden') && !main.textContent.includes('…');"],
  [
    "Wissen einspielen",
    "return main.querySelector('h1')?.textContent === 'Wissen einspielen' && main.textContent.includes('Noch nichts eingespielt.');",
  ],
  ["Wissensdatenbank", "return main.textContent.includes('Wasser siedet');"],
  [
    "Frag dein Wissen",
    "return main.querySelector('h1')?.textContent === 'Frag dein Wissen' && main.querySelector('input[aria-label=\"Frage\"]') !== null;",
  ],
  ["Verbindung", "return document.getElementById('connection-token').value === 'tok';"],
];

let backend: ScriptedBackend;
let app: RunningApp | undefined;
let portal: SettingsPortal | undefined;

beforeAll(async () => {
  backend = await startScriptedBackend(wellBehaved());
});
afterAll(() => backend.close());
afterEach(async () => {
  await app?.stop();
  if (app) await removeHome(app.home);
  app = undefined;
  await portal?.stop();
  portal = undefined;
});

// Signed in from the start, against the scripted backend; `theme` goes into the
// suite's own GTK settings file.
async function startSignedIn(theme?: string): Promise<RunningApp> {
  const { home } = isolatedEnvironment();
  writeSettingsFile(home, { connection: { email: "anna@example.com", localDirectPort: backend.port, token: "tok" } });
  if (theme) {
    mkdirSync(join(home, "config", "gtk-3.0"), { recursive: true });
    writeFileSync(join(home, "config", "gtk-3.0", "settings.ini"), `[Settings]\ngtk-theme-name=${theme}\n`);
  }
  const started = await startApp({}, home);
  await started.session.waitForText("System-Status");
  return started;
}

const paletteOf = (running: RunningApp) => running.session.execute<typeof LIGHT>(palette);

// A point of bare page background at the bottom right of the main area.
async function backgroundPixel(running: RunningApp): Promise<Rgb> {
  const picture = await pictureOfWindow(running.env);
  return pixelAt(picture, picture.width - 10, picture.height - 10);
}

function frameVariant(env: NodeJS.ProcessEnv): string {
  const id = applicationWindowId(env);
  return execFileSync("xprop", ["-id", id, "_GTK_THEME_VARIANT"], { env, encoding: "utf8" }).trim();
}

describe("the page follows the desktop's preference, the frame stays dark", () => {
  it.each<[string, () => Promise<SettingsPortal | undefined>, string | undefined, typeof LIGHT]>([
    ["a portal that prefers light", () => startSettingsPortal(PREFERS_LIGHT), undefined, LIGHT],
    ["a portal that prefers dark", () => startSettingsPortal(PREFERS_DARK), undefined, DARK],
    ["an older portal (Read only) that prefers dark", () => startSettingsPortal(PREFERS_DARK, { readOnly: true }), undefined, DARK],
    ["a portal that prefers light under a dark-named theme", () => startSettingsPortal(PREFERS_LIGHT), "Adwaita-dark", LIGHT],
    ["a portal without preference and a dark theme", () => startSettingsPortal(NO_PREFERENCE), "Adwaita-dark", DARK],
    ["no portal and a light theme", async () => undefined, "Adwaita", LIGHT],
    ["no portal and a dark theme", async () => undefined, "Adwaita-dark", DARK],
  ])("%s", async (_case, desktop, theme, expected) => {
    portal = await desktop();
    app = await startSignedIn(theme);
    const running = app;
    await until("the desktop's scheme", async () => {
      const seen = await paletteOf(running);
      return seen.background === expected.background ? seen : undefined;
    });
    expect(await paletteOf(running)).toEqual(expected);
    expect(frameVariant(running.env)).toBe('_GTK_THEME_VARIANT(UTF8_STRING) = "dark"');
  });

  it("switches live when the desktop does, repainting the page, the frame still dark", async () => {
    portal = await startSettingsPortal(PREFERS_LIGHT);
    app = await startSignedIn();
    const running = app;
    for (const [value, expected, pixel] of [
      [PREFERS_DARK, DARK, DARK_PIXEL],
      [PREFERS_LIGHT, LIGHT, LIGHT_PIXEL],
      [PREFERS_DARK, DARK, DARK_PIXEL],
    ] as const) {
      await portal.set(value);
      await until(`the page in ${expected === DARK ? "dark" : "light"}`, async () =>
        (await paletteOf(running)).background === expected.background ? true : undefined,
      );
      expect(await paletteOf(running)).toEqual(expected);
      await until("the repainted background", async () => {
        const seen = await backgroundPixel(running);
        return nearlySameColour(seen, pixel) ? true : undefined;
      });
      expect(frameVariant(running.env)).toBe('_GTK_THEME_VARIANT(UTF8_STRING) = "dark"');
    }
  });
});

describe("every view in both schemes", () => {
  it.each([
    ["hell", PREFERS_LIGHT, LIGHT],
    ["dunkel", PREFERS_DARK, DARK],
  ] as const)("%s: screenshots of the login and every view", async (name, value, expected) => {
    portal = await startSettingsPortal(value);
    const { home } = isolatedEnvironment();
    writeSettingsFile(home, { connection: { email: "", localDirectPort: backend.port } });
    app = await startApp({}, home);
    const running = app;
    await running.session.waitFor(LOGIN_FIELD);
    await until("the scheme", async () => ((await paletteOf(running)).background === expected.background ? true : undefined));
    await running.screenshot(`scheme-${name}-anmeldung`);

    await running.session.type(await running.session.find("input[type=email]"), "anna@example.com");
    await running.session.type(await running.session.find("input[type=password]"), "tok");
    await running.session.click(await running.session.find("button[type=submit]"));
    await running.session.waitForText("System-Status");
    for (const [view, answersShown] of VIEWS) {
      await clickButton(running, view);
      await running.session.waitFor("main h1");
      await until(`the answers in ${view}`, async () =>
        (await running.session.execute<boolean>(`const main = document.querySelector("main"); ${answersShown}`))
          ? true
          : undefined,
      );
      expect((await paletteOf(running)).background).toBe(expected.background);
      await running.screenshot(`scheme-${name}-${view.toLowerCase().replace(/\s+/g, "-")}`);
    }
  });
});

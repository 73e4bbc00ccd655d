// The real application killed (SIGKILL) at random moments while its connection view
// saves on every change: after each kill studio.json is a whole file holding one of
// the records the page saved, and the next start reads it. The few hundred kills of
// the save path itself run in the C++ suite (tests/settings_crash); this one covers
// the whole way from the page through the command bridge into the file.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { applicationBinary, isolatedEnvironment, removeHome, startApp, type RunningApp } from "../support/app";
import { applicationProcesses, endProcessesOfHome } from "../support/processes";
import { clearStoredToken } from "../support/stored-token";
import { until } from "../support/webdriver";

const KILLS = 10;
const EMAIL = "anna@example.com";

// The file as the host writes it, for each mode; a token never stands in it.
const savedFile = (mode: string) =>
  [
    "{",
    '  "connection": {',
    `    "email": "${EMAIL}",`,
    '    "localDirectPort": 8800,',
    '    "localTunnelPort": 18800,',
    `    "mode": "${mode}"`,
    "  }",
    "}",
  ].join("\n");

// Signed in from the start: a token left in the file by an earlier version still
// counts, and the first save moves it into the keyring.
const firstFile = JSON.stringify({ connection: { email: EMAIL, mode: "local", token: "alt-token" } }, null, 2);

// Toggles the mode select every few milliseconds, as a user would, through the
// input events the view listens to; every change is saved.
const toggleModes = `
  const select = document.getElementById("connection-mode");
  const setValue = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set;
  const toggle = () => {
    setValue.call(select, select.value === "beta" ? "local" : "beta");
    select.dispatchEvent(new Event("change", { bubbles: true }));
    setTimeout(toggle, 5);
  };
  toggle();`;

const clickNavEntry = `
  const entry = [...document.querySelectorAll("nav button")].find((b) => b.textContent.trim() === arguments[0]);
  entry?.click();
  return Boolean(entry);`;

describe("studio.json when the application is killed while saving", () => {
  let home: string;
  let folder: string;
  let app: RunningApp | undefined;

  beforeAll(() => {
    home = isolatedEnvironment().home;
    folder = join(home, "config", "com.orvalen.studio");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "studio.json"), firstFile);
    clearStoredToken();
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it(`holds a whole saved record after each of ${KILLS} kills, and the next start reads it`, async () => {
    const configHome = join(home, "config");
    let expectedMode = "local";
    const leftovers = new Set<string>();
    let killedWhileWriting = 0;
    for (let kill = 0; kill < KILLS; kill++) {
      app = await startApp({}, home);
      const { session } = app;
      await session.waitFor("nav");
      await until("the connection view", async () =>
        (await session.execute<boolean>(clickNavEntry, "Verbindung")) ? true : undefined,
      );
      // The view shows the record of the file that the last kill left.
      await until(`mode ${expectedMode} on screen`, async () =>
        (await session.execute<string>("return document.getElementById('connection-mode').value")) === expectedMode
          ? true
          : undefined,
      );

      // Real keystrokes into the token field and mode changes between them, each saved.
      const typing = session.type(await session.find("#connection-token"), "abcdefghijklmnopqrstuvwxyz".repeat(4));
      typing.catch(() => {}); // broken off by the kill
      await session.execute(toggleModes);
      await new Promise((resolve) => setTimeout(resolve, 50 + Math.random() * 700));
      const host = applicationProcesses(applicationBinary, configHome);
      expect(host).toHaveLength(1);
      // Every other kill waits for a save under way (a new temporary file beside the
      // file), so that some surely land inside one; the others fall where they fall.
      const deadline = Date.now() + 5000;
      const saving = () => readdirSync(folder).some((name) => name.endsWith(".tmp") && !leftovers.has(name));
      while (kill % 2 === 1 && Date.now() < deadline && !saving()) {
        // Looked at without pause: a save lasts a few milliseconds.
      }
      process.kill(host[0], "SIGKILL");
      await until("the end of the killed host", async () =>
        applicationProcesses(applicationBinary, configHome).length === 0 ? true : undefined,
      );
      await app.stop();
      app = undefined;
      await endProcessesOfHome(configHome);

      const text = readFileSync(join(folder, "studio.json"), "utf8");
      // The first file stays only as long as no save has completed.
      const candidates = [savedFile("local"), savedFile("beta"), ...(kill === 0 ? [firstFile] : [])];
      expect(candidates, `kill ${kill} left:\n${text}`).toContain(text);
      expectedMode = text === savedFile("beta") ? "beta" : "local";
      // A new temporary file left behind: the kill landed inside the write of the file.
      // (Names are never used twice; a later start may remove older ones.)
      const left = readdirSync(folder).filter((name) => name.endsWith(".tmp") && !leftovers.has(name));
      if (left.length > 0) killedWhileWriting++;
      for (const name of left) leftovers.add(name);
    }
    console.log(`${KILLS} kills of the application; ${killedWhileWriting} left a temporary file behind`);
    // Had no kill landed inside a save, the rounds would have checked nothing of it.
    expect(killedWhileWriting).toBeGreaterThan(0);
  }, 300_000); // each round starts the whole application, which a busy machine takes its time over
});

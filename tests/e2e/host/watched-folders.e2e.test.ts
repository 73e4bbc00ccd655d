// A watched folder in the real window, against sorterra-dev: chosen in the desktop's
// folder chooser, a file written into it offered, queued with one click, reviewed and
// committed; that file not offered again while unchanged, offered as changed once it
// changes; all of it there again after a restart. The window runs without automation
// (an automated window answers every file chooser itself) and is driven over AT-SPI.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { applicationBinary, isolatedEnvironment, removeHome, writeSettingsFile } from "../support/app";
import { answerFileDialog, button, pressOverAtSpi, untilWindowShows, windowTexts } from "../support/at-spi";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storeToken } from "../support/stored-token";
import { until } from "../support/webdriver";

// Written a while ago: the host offers a file once it has stopped changing.
function writeSettled(file: string, text: string): void {
  writeFileSync(file, text);
  const past = new Date(Date.now() - 60_000);
  utimesSync(file, past, past);
}

describe("a watched folder in the real window", () => {
  let backend: DevBackend;
  let home: string;
  let env: NodeJS.ProcessEnv;
  let app: ChildProcess | undefined;
  let folder: string;

  const start = () => {
    app = spawn(applicationBinary, [], { env, stdio: "ignore" });
  };
  const stop = async () => {
    const running = app;
    app = undefined;
    if (!running || running.exitCode !== null) return;
    const ended = new Promise((resolve) => running.once("exit", resolve));
    running.kill("SIGTERM");
    await ended;
  };

  beforeAll(async () => {
    backend = await startDevBackend("watch-token");
    ({ home, env } = isolatedEnvironment());
    writeSettingsFile(home, { connection: { mode: "local", email: "watch@example.com", localDirectPort: backend.port } });
    storeToken(backend.token, env);
    folder = join(home, "Projekte");
    mkdirSync(folder);
  });
  afterAll(async () => {
    await stop();
    clearStoredToken(env);
    await removeHome(home);
    await backend?.stop();
  });

  it("offers a file written into the folder, and it is queued, reviewed and committed", async () => {
    start();
    await pressOverAtSpi(env, button("Wissen einspielen", 60));
    await pressOverAtSpi(env, button("Ordner beobachten…"));
    await answerFileDialog(env, "Ordner zum Beobachten wählen", folder, "Beobachten");
    await untilWindowShows(env, /^Nichts Neues · 0 Dateien beobachtet$/);

    writeSettled(join(folder, "lager.txt"), "Jede Lieferung wird beim Wareneingang geprüft.\n\nBeschädigte Ware geht zurück.\n");
    await untilWindowShows(env, /^1 neue Datei in Projekte$/);
    await pressOverAtSpi(env, button("In die Warteschlange"));
    const commit = await untilWindowShows(env, /^In KB übernehmen \(\d+\)$/, 90);
    await pressOverAtSpi(env, button(commit));
    await untilWindowShows(env, /in der Knowledge Base/);
    expect((await windowTexts(env)).filter((text) => /neue Datei/.test(text))).toEqual([]);
  });

  it("offers a new file and the changed one, never the unchanged one, also after a restart", async () => {
    writeSettled(join(folder, "neu.md"), "Ein Regal trägt höchstens 200 kg.\n");
    await untilWindowShows(env, /^1 neue Datei in Projekte$/);
    await stop();

    start();
    await pressOverAtSpi(env, button("Wissen einspielen", 60));
    await untilWindowShows(env, /^1 neue Datei in Projekte$/);
    writeSettled(join(folder, "lager.txt"), "Jede Lieferung wird beim Wareneingang zweimal geprüft.\n");
    await untilWindowShows(env, /^1 neue und 1 geänderte Datei in Projekte$/);
    await pressOverAtSpi(env, button("Dateien zeigen"));
    const listed = await until("the offers listed", async () => {
      const texts = await windowTexts(env);
      return texts.some((text) => text.startsWith("lager.txt ·")) ? texts : undefined;
    });
    expect(listed.filter((text) => /^(lager\.txt|neu\.md) ·/.test(text)).sort()).toEqual([
      expect.stringMatching(/^lager\.txt · \d+ Bytes · geändert$/),
      expect.stringMatching(/^neu\.md · \d+ Bytes$/),
    ]);
  });
});

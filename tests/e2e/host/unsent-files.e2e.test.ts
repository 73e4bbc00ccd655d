// Files that were not yet sent when the program ended, in the real window against
// sorterra-dev: dropped from another program while the first upload is held back, the
// program killed, then started again. The files the host can still read unchanged wait
// in the queue again and are processed; one changed meanwhile is named as never sent,
// with why. The window runs without automation (an automated window answers every file
// chooser itself) and is driven over AT-SPI.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, it } from "vitest";
import { applicationBinary, isolatedEnvironment, removeHome, writeSettingsFile } from "../support/app";
import { button, pressOverAtSpi, untilWindowShows } from "../support/at-spi";
import { endProcessesOfHome } from "../support/processes";
import { startRecordingProxy, type RecordingProxy } from "../support/recording-proxy";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storeToken } from "../support/stored-token";
import { until } from "../support/webdriver";
import { dropIntoIngestView, measureIngestLayout } from "../support/window-layout";

describe("files not yet sent when the program ended", () => {
  let backend: DevBackend;
  let proxy: RecordingProxy;
  let home: string;
  let env: NodeJS.ProcessEnv;
  let app: ChildProcess | undefined;

  const kept = (file: string) => {
    const path = join(home, "data", "com.orvalen.studio", file);
    return existsSync(path) ? readFileSync(path, "utf8") : "";
  };

  beforeAll(async () => {
    backend = await startDevBackend("unsent-token");
    proxy = await startRecordingProxy(backend.port);
    ({ home, env } = isolatedEnvironment());
    writeSettingsFile(home, { connection: { mode: "local", email: "rest@example.com", localDirectPort: proxy.port } });
    storeToken(backend.token, env);
  });
  afterAll(async () => {
    app?.kill("SIGKILL");
    clearStoredToken(env);
    await removeHome(home);
    await proxy?.close();
    await backend?.stop();
  });

  it("brings back as waiting what is unchanged, and names a changed file as never sent", async () => {
    const layout = await measureIngestLayout();
    const files = ["erste.txt", "zweite.txt", "dritte.txt"].map((name, index) => {
      const path = join(home, name);
      writeFileSync(path, `Regel ${index + 1}: Jede Lieferung wird beim Wareneingang geprüft.\n\nBeschädigte Ware geht zurück.\n`);
      return path;
    });
    const held = proxy.hold("POST", "/preview/stream");
    app = spawn(applicationBinary, [], { env, stdio: "ignore" });
    await untilWindowShows(env, /^Übersicht$/, 60);
    await dropIntoIngestView(env, layout, files);
    await until("the first upload held", async () => (held.count() === 1 ? true : undefined));
    // Kept by then: the queue's drafts, and where the files came from.
    await until("the waiting files kept", async () =>
      ["zweite.txt", "dritte.txt"].every((name) => kept("drafts.json").includes(name) && kept("sources.json").includes(name))
        ? true
        : undefined,
    );
    app.kill("SIGKILL");
    await endProcessesOfHome(join(home, "config"));
    held.release();

    writeFileSync(files[2], "Ganz anderer Inhalt.\n");
    app = spawn(applicationBinary, [], { env, stdio: "ignore" });
    await pressOverAtSpi(env, button("Wissen einspielen", 60));
    await untilWindowShows(env, /^zweite\.txt.*prüfen/, 90);
    await untilWindowShows(env, /^erste\.txt.*prüfen/, 90);
    // The changed file's row says it was not sent; its panel says why.
    const changedRow = await untilWindowShows(env, /^dritte\.txt.*nicht gesendet/);
    await pressOverAtSpi(env, button(changedRow));
    await untilWindowShows(env, /hat sich seither geändert/);
  });
});

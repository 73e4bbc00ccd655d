// Ending the real application: closing its window, SIGTERM (a session logout, `kill`)
// and SIGINT each end it with status 0 after every open settings store has been
// written once more, so an edit the page made just before is on disk.
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { applicationBinary, buildFolder, isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { applicationProcesses } from "../support/processes";
import { until } from "../support/webdriver";
import { applicationWindowId } from "../support/window-layout";

// A store of the page's, changed without an explicit save and with its automatic write
// an hour away: only the write at exit can put the change into the file. (Not
// studio.json: the page has opened that one already, with a write 100 ms after a
// change, and a later load shares the first one's options.)
const STORE_FILE = "beenden.json";
const editWithoutSaving = `
  const [record, done] = arguments;
  const ipc = window.__ORVALEN_IPC__;
  ipc.invoke('store:load', { path: '${STORE_FILE}', options: { autoSave: 3600000 } })
    .then((rid) => ipc.invoke('store:set', { rid, key: 'connection', value: record }))
    .then(() => done('gesetzt'), (error) => done(String(error)));`;

let app: RunningApp | undefined;
afterEach(async () => {
  if (app) {
    for (const pid of applicationProcesses(applicationBinary, join(app.home, "config"))) process.kill(pid, "SIGKILL");
    await app.stop();
    await removeHome(app.home);
  }
  app = undefined;
});

function closeWindow(env: NodeJS.ProcessEnv): void {
  const id = applicationWindowId(env);
  execFileSync(join(buildFolder, "orvalen-close-window"), [id], { env });
}

describe("ending the application", () => {
  it.each<[string, (pid: number, env: NodeJS.ProcessEnv) => void]>([
    ["closing the window", (_pid, env) => closeWindow(env)],
    ["SIGTERM", (pid) => process.kill(pid, "SIGTERM")],
    ["SIGINT", (pid) => process.kill(pid, "SIGINT")],
  ])("%s: exit status 0, the last edit written", async (_case, end) => {
    const { home } = isolatedEnvironment();
    const file = join(dirname(writeSettingsFile(home, { connection: { email: "anna@example.com", mode: "local" } })), STORE_FILE);
    // WebKitWebDriver keeps no exit status; a wrapper writes it down.
    const statusFile = join(home, "exit-status");
    const wrapper = join(home, "orvalen-studio-wrapped");
    writeFileSync(wrapper, `#!/bin/sh\n"${applicationBinary}" "$@"\necho $? > "${statusFile}"\n`);
    chmodSync(wrapper, 0o755);

    app = await startApp({}, home, wrapper);
    await app.session.waitFor("#root > *");
    const configHome = join(home, "config");
    const [pid] = await until("the application's process", async () => {
      const found = applicationProcesses(applicationBinary, configHome);
      return found.length === 1 ? found : undefined;
    });

    const last = { email: "zuletzt@example.com", localDirectPort: 8800, localTunnelPort: 18800, mode: "beta" };
    expect(await app.session.executeAsync<string>(editWithoutSaving, last)).toBe("gesetzt");
    expect(existsSync(file)).toBe(false);
    end(pid, app.env);

    await until("the exit status", async () => (existsSync(statusFile) ? true : undefined));
    expect(readFileSync(statusFile, "utf8").trim()).toBe("0");
    expect(JSON.parse(readFileSync(file, "utf8"))).toEqual({ connection: last });
  });
});

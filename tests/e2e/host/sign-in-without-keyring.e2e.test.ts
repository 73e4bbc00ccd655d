// The real window on a session bus where no Secret Service runs: the login view comes
// up, signing in against sorterra-dev works, the token lasts for the run only (the
// overview and the connection view say so), and the next start asks for it again.
// studio.json is written as always.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, type RunningApp, writeSettingsFile } from "../support/app";
import { startBareSessionBus, type SessionBus } from "../support/bare-session-bus";
import { endProcessesOfHome, processesOfHome } from "../support/processes";
import { argumentListsHolding, filesHolding } from "../support/secret-search";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storedToken } from "../support/stored-token";
import { LOGIN_FIELD } from "../support/sign-in";

const NOTICE = "Angemeldet nur bis zum Beenden";
const GNOME_KEYRING_HINT = "einen Secret Service wie GNOME Keyring einrichten (Paket gnome-keyring)";

describe("signing in without a Secret Service", () => {
  let backend: DevBackend;
  let bus: SessionBus;
  let home: string;
  let app: RunningApp | undefined;
  let settingsFile: string;

  beforeAll(async () => {
    backend = await startDevBackend("ohne-schluesselbund");
    bus = await startBareSessionBus();
    home = isolatedEnvironment().home;
    settingsFile = writeSettingsFile(home, { connection: { mode: "local", localDirectPort: backend.port } });
    clearStoredToken();
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
    await bus?.stop();
    await backend?.stop();
  });

  const start = () => startApp({ DBUS_SESSION_BUS_ADDRESS: bus.address }, home);

  it("signs in for the run, says so, and asks again at the next start", async () => {
    app = await start();
    const { session } = app;
    await session.waitFor(LOGIN_FIELD);
    await session.type(await session.find("input[type=email]"), "berta@example.com");
    await session.type(await session.find("input[type=password]"), backend.token);
    await session.click(await session.find("button[type=submit]"));

    await session.waitForText("Willkommen, berta");
    await session.waitForText(NOTICE);
    await session.waitForText(GNOME_KEYRING_HINT);
    // The token reaches the backend: its own figures need it.
    await session.waitForText("System-Status");
    await app.screenshot("sign-in-without-keyring-01-overview");
    const pageText = await session.execute<string>("return document.body.textContent");
    expect(pageText).not.toMatch(/org\.freedesktop|D-Bus|\.service files/);

    await session.execute("[...document.querySelectorAll('button')].find((b) => b.textContent === 'Verbindung')?.click()");
    await session.waitForText(NOTICE);
    expect(await session.execute<string>("return document.querySelector('input[type=password]').value")).toBe(backend.token);
    await app.screenshot("sign-in-without-keyring-02-connection");

    expect(JSON.parse(readFileSync(settingsFile, "utf8"))).toEqual({
      connection: { email: "berta@example.com", localDirectPort: backend.port, localTunnelPort: 18800, mode: "local" },
    });
    // Not in the session's keyring either (the suite's own session has one), nor in
    // any process's arguments.
    expect(storedToken()).toBe("");
    const running = processesOfHome(join(home, "config"));
    expect(running.length).toBeGreaterThan(0);
    expect(argumentListsHolding(running, backend.token)).toEqual([]);

    await app.stop();
    await endProcessesOfHome(join(home, "config"));
    // Nor in any file the run left: settings, web storage, caches, the profile.
    expect(filesHolding(home, "berta@example.com")).toContain(join("config", "com.orvalen.studio", "studio.json"));
    expect(filesHolding(home, backend.token)).toEqual([]);
    app = await start();
    await app.session.waitFor(LOGIN_FIELD);
    expect(await app.session.execute<string>("return document.querySelector('input[type=password]').value")).toBe("");
  });
});

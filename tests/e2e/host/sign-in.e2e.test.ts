// Signing in in the real window against sorterra-dev: the record lands in
// studio.json without the token, the token in the Secret Service; signing out and
// starting again shows the login view with the stored e-mail.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, type RunningApp, writeSettingsFile } from "../support/app";
import { endProcessesOfHome } from "../support/processes";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storedToken } from "../support/stored-token";
import { until } from "../support/webdriver";
import { LOGIN_FIELD } from "../support/sign-in";


describe("signing in in the application window", () => {
  let backend: DevBackend;
  let home: string;
  let app: RunningApp | undefined;
  let settingsFile: string;

  beforeAll(async () => {
    backend = await startDevBackend("fenster-token");
    home = isolatedEnvironment().home;
    // A port set in the file is used from the next start on.
    settingsFile = writeSettingsFile(home, { connection: { mode: "local", localDirectPort: backend.port } });
    clearStoredToken();
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
    await backend?.stop();
  });

  it("signs in, keeps the token out of the file, signs out, and starts on the login view again", async () => {
    app = await startApp({}, home);
    const { session } = app;
    await session.waitFor(LOGIN_FIELD);
    await app.screenshot("sign-in-01-login");
    await session.type(await session.find("input[type=email]"), "  anna@example.com ");
    await session.type(await session.find("input[type=password]"), backend.token);
    await session.click(await session.find("button[type=submit]"));

    await session.waitForText("Willkommen, anna");
    await session.waitForText("verbunden");
    await session.waitForText("System-Status");
    await app.screenshot("sign-in-02-overview");

    expect(readFileSync(settingsFile, "utf8")).toBe(
      [
        "{",
        '  "connection": {',
        '    "email": "anna@example.com",',
        `    "localDirectPort": ${backend.port},`,
        '    "localTunnelPort": 18800,',
        '    "mode": "local"',
        "  }",
        "}",
      ].join("\n"),
    );
    expect(storedToken()).toBe(backend.token);

    await session.execute(
      "[...document.querySelectorAll('button')].find((b) => b.textContent === 'Abmelden')?.click()",
    );
    await session.waitFor(LOGIN_FIELD);
    expect(storedToken()).toBe("");

    await app.stop();
    await endProcessesOfHome(join(home, "config"));
    app = await startApp({}, home);
    await app.session.waitFor(LOGIN_FIELD);
    // The field is filled once the stored settings have been read.
    await until("the stored e-mail", async () =>
      (await app!.session.execute<string>("return document.querySelector('input[type=email]').value")) ===
      "anna@example.com"
        ? true
        : undefined,
    );
    expect(await app.session.execute<string>("return document.querySelector('input[type=password]').value")).toBe("");
    await app.screenshot("sign-in-03-after-restart");
  });
});

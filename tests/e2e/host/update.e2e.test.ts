// Self-update in the real window: the test variant of the application asks the
// update server played here (HTTPS with the build's test CA), offers the newer
// release, downloads it with visible progress, refuses a package whose signature does
// not hold, and hands a genuine Debian package to its install command, then restarts.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import type { ServerResponse } from "node:http";
import { dirname, join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { applicationBinary, isolatedEnvironment, removeHome, startApp, type RunningApp } from "../support/app";
import { applicationProcesses } from "../support/processes";
import { clickButton } from "../support/sign-in";
import {
  buildDebianPackage,
  signWithTestKey,
  startUpdateServer,
  updateServerSettings,
  type UpdateServer,
} from "../support/update-server";
import { freePort, until } from "../support/webdriver";
import { clearStoredToken, storeToken } from "../support/stored-token";

const TOKEN = "update-token";

// Signed in from the start: an e-mail in studio.json and the token in the session's
// Secret Service. The banner needs nothing more; no backend listens on the port.
async function signedInHome(): Promise<string> {
  const { home } = isolatedEnvironment();
  const folder = join(home, "config", "com.orvalen.studio");
  mkdirSync(folder, { recursive: true });
  mkdirSync(join(home, "tmp"));
  const connection = { mode: "local", email: "anna@example.com", localDirectPort: await freePort() };
  writeFileSync(join(folder, "studio.json"), JSON.stringify({ connection }));
  storeToken(TOKEN);
  return home;
}

// Answers the first half of the body, then the rest once `release` was called: the
// page's progress can be seen between the two.
function halting(body: Buffer) {
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  const half = Math.floor(body.length / 2);
  return {
    release: () => release(),
    percentAtHalt: `${Math.round((half / body.length) * 100)}%`,
    send(response: ServerResponse) {
      response.writeHead(200, { "Content-Type": "application/vnd.debian.binary-package", "Content-Length": body.length });
      response.write(body.subarray(0, half));
      void released.then(() => response.end(body.subarray(half)));
    },
  };
}

const bannerText = (app: RunningApp) =>
  app.session.execute<string>("return document.querySelector('[role=region][aria-label=\"Update verfügbar\"]')?.textContent ?? ''");

describe("updating the application", () => {
  let packageFolder: string;
  let genuine: Buffer;
  let signature: string;
  let home: string | undefined;
  let app: RunningApp | undefined;
  let server: UpdateServer | undefined;

  beforeAll(() => {
    packageFolder = isolatedEnvironment().home;
    const debian = buildDebianPackage(packageFolder, "0.2.0");
    genuine = readFileSync(debian);
    signature = signWithTestKey(debian, "0.2.0");
  });
  afterEach(async () => {
    if (app && home) {
      for (const pid of applicationProcesses(applicationBinary, join(home, "config"))) process.kill(pid, "SIGKILL");
      await app.stop();
    }
    if (home) await removeHome(home);
    await server?.close();
    clearStoredToken();
    app = home = server = undefined;
  });
  afterAll(async () => {
    await removeHome(packageFolder);
  });

  it("asks only the server on this machine, and shows nothing while none answers", async () => {
    home = await signedInHome();
    app = await startApp({ TMPDIR: join(home, "tmp") }, home);
    await app.session.waitForText("Willkommen, anna");
    // The banner asked when the layout appeared; the same check, sent again, fails at
    // once on the closed port of the test variant's endpoint.
    const check = await app.session.executeAsync<{ ok: boolean; error?: string }>(`
      const done = arguments[0];
      window.__ORVALEN_IPC__.invoke("updater:check", {}).then(
        () => done({ ok: true }), (error) => done({ ok: false, error: String(error) }));`);
    const { port } = updateServerSettings();
    expect(check.ok).toBe(false);
    expect(check.error).toMatch(new RegExp(`^Der Update-Server ist nicht erreichbar: .*127\\.0\\.0\\.1 port ${port}\\b`));
    expect(await bannerText(app)).toBe("");
  });

  it("refuses a tampered download, installs the genuine package and restarts", async () => {
    const tampered = Buffer.from(genuine);
    tampered[tampered.length - 1] ^= 0xff;
    const downloads = [halting(tampered), halting(genuine)];
    let served = 0;
    server = await startUpdateServer({
      "/latest.json": (_, response) => {
        response.setHeader("Content-Type", "application/json");
        response.end(
          JSON.stringify({
            version: "v0.2.0",
            notes: "Schneller und stabiler.",
            pub_date: "2026-12-01T09:00:00Z",
            platforms: {
              "linux-x86_64-deb": { url: server!.url("/orvalen-studio_0.2.0_amd64.deb"), signature },
              "windows-x86_64-msi": { url: server!.url("/nicht-dieses.msi"), signature },
            },
          }),
        );
      },
      "/orvalen-studio_0.2.0_amd64.deb": (_, response) => downloads[served++].send(response),
    });

    home = await signedInHome();
    const record = join(home, "install-arguments");
    app = await startApp({ TMPDIR: join(home, "tmp"), ORVALEN_TEST_INSTALL_RECORD: record }, home);
    const { session } = app;
    await session.waitForText("Update verfügbar");
    expect(await bannerText(app)).toBe("Update verfügbarVersion 0.2.0Jetzt aktualisieren×");
    await app.screenshot("update-01-offered");

    // The tampered package: progress while it arrives, then refused by its signature.
    await clickButton(app, "Jetzt aktualisieren");
    await session.waitForText(`Wird installiert… ${downloads[0].percentAtHalt}`);
    await app.screenshot("update-02-downloading");
    downloads[0].release();
    await session.waitForText("Version 0.2.0 · Update fehlgeschlagen");
    expect(await bannerText(app)).toBe("Update verfügbarVersion 0.2.0 · Update fehlgeschlagenJetzt aktualisieren×");
    expect(existsSync(record)).toBe(false);
    await app.screenshot("update-03-refused");

    // The genuine one: handed to the install command, then the application restarts.
    const configHome = join(home, "config");
    const running = applicationProcesses(applicationBinary, configHome);
    expect(running).toHaveLength(1);
    await clickButton(app, "Jetzt aktualisieren");
    await session.waitForText(`Wird installiert… ${downloads[1].percentAtHalt}`);
    downloads[1].release();
    await until("the restarted application", async () => {
      const now = applicationProcesses(applicationBinary, configHome);
      return now.length === 1 && now[0] !== running[0] ? true : undefined;
    });

    const [installed, ...more] = readFileSync(record, "utf8").trimEnd().split("\n");
    expect(more).toEqual([]);
    // A fresh working folder in the temporary-files folder, the package written into it.
    expect(dirname(dirname(installed))).toBe(join(home, "tmp"));
    expect(installed).toMatch(/\/Orvalen Studio-0\.2\.0-updater-[A-Za-z0-9]{6}\/Orvalen Studio-0\.2\.0-installer\.deb$/);
    expect(readFileSync(installed).equals(genuine)).toBe(true);
    expect(server.requests.filter((path) => path.endsWith(".deb"))).toHaveLength(2);
  });
});

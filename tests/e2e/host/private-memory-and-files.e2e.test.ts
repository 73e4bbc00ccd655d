// What the real application keeps to the user: no core dump of the host or of its web
// and network processes (the token is in their memory), and no settings or drafts file
// that another user could swap, each refused with its notice in the window and left
// as it was.
import { chmodSync, mkdirSync, readFileSync, readlinkSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { applicationBinary, isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { applicationProcesses, processesOfHome } from "../support/processes";
import { clickButton, LOGIN_FIELD, signInThroughLoginView } from "../support/sign-in";
import { startDevBackend } from "../support/sorterra-dev";
import { clearStoredToken } from "../support/stored-token";
import { until } from "../support/webdriver";

let app: RunningApp | undefined;
afterEach(async () => {
  if (!app) return;
  for (const pid of applicationProcesses(applicationBinary, join(app.home, "config"))) process.kill(pid, "SIGKILL");
  await app.stop();
  await removeHome(app.home);
  app = undefined;
  clearStoredToken();
});

// Soft and hard limit of a process's core files, as the kernel reports them.
function coreLimit(pid: number): string {
  const line = readFileSync(`/proc/${pid}/limits`, "utf8")
    .split("\n")
    .find((entry) => entry.startsWith("Max core file size"));
  return (line ?? "").replace(/^Max core file size\s+/, "").replace(/\s+/g, " ").trim();
}

function programOf(pid: number): string {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return "";
  }
}

describe("the application's memory and files", () => {
  it("runs the host and its web and network processes without core dumps", async () => {
    app = await startApp();
    await app.session.waitFor(LOGIN_FIELD);
    const configHome = join(app.home, "config");
    // The driver was started with the same settings folder; it is not the application's.
    const ours = await until("the host with its web and network processes", async () => {
      const found = processesOfHome(configHome).filter((pid) => !programOf(pid).endsWith("/WebKitWebDriver"));
      const programs = found.map(programOf);
      return programs.some((p) => p.endsWith("WebKitWebProcess")) && programs.some((p) => p.endsWith("WebKitNetworkProcess"))
        ? found
        : undefined;
    });
    expect(ours).toContain(applicationProcesses(applicationBinary, configHome)[0]);
    for (const pid of ours) expect(`${programOf(pid)}: ${coreLimit(pid)}`).toBe(`${programOf(pid)}: 0 0 bytes`);
  });

  it("refuses a settings file that is a link at sign-in, with its notice, and leaves the linked file as it was", async () => {
    const { home } = isolatedEnvironment();
    const elsewhere = join(home, "anderswo.json");
    writeFileSync(elsewhere, JSON.stringify({ connection: { email: "fremd@example.com", mode: "beta" } }));
    // In the settings file's place, a link to another file.
    const file = writeSettingsFile(home, {});
    rmSync(file);
    symlinkSync(elsewhere, file);
    const before = readFileSync(elsewhere, "utf8");

    app = await startApp({}, home);
    const { session } = app;
    await session.waitFor(LOGIN_FIELD);
    // Read as no settings: the linked file's address is not offered.
    expect(await session.execute<string>("return document.querySelector('input[type=email]').value")).toBe("");
    await session.type(await session.find("input[type=email]"), "anna@example.com");
    await session.type(await session.find("input[type=password]"), "ein-token");
    await session.click(await session.find("button[type=submit]"));
    const alert = await until("the refusal", async () => {
      const text = await session.execute<string>("return document.querySelector('[role=alert]')?.textContent ?? ''");
      return text.includes("Orvalen Studio benutzt") ? text : undefined;
    });
    expect(alert).toContain(`${file} nicht: die Datei ist ein symbolischer Verweis`);
    expect(readFileSync(elsewhere, "utf8")).toBe(before);
    expect(readlinkSync(file)).toBe(elsewhere);
  });

  it("refuses drafts in a folder that everyone may write, with its notice in the ingest view, and leaves them as they were", async () => {
    const backend = await startDevBackend("entwurf-token");
    try {
      const { home } = isolatedEnvironment();
      const folder = join(home, "data", "com.orvalen.studio");
      mkdirSync(folder, { recursive: true });
      const drafts = join(folder, "drafts.json");
      writeFileSync(drafts, "{}");
      chmodSync(folder, 0o777);
      writeSettingsFile(home, { connection: { mode: "local", localDirectPort: backend.port } });

      app = await startApp({}, home);
      await signInThroughLoginView(app, "lea@example.com", backend.token);
      await clickButton(app, "Wissen einspielen");
      const notice = await until("the drafts' notice", async () => {
        const text = await app!.session.execute<string>("return document.body.textContent");
        return text.includes("Orvalen Studio benutzt") ? text : undefined;
      });
      expect(notice).toContain(`${folder} nicht: andere Benutzer dürfen in den Ordner schreiben (Rechte 0777)`);
      expect(readFileSync(drafts, "utf8")).toBe("{}");
    } finally {
      await backend.stop();
    }
  });
});

// The first view of the real window: the host tells the page what it knows of the
// stored settings, the page fills the view drawn into it before the first paint, and
// its script takes that view over without a mismatch (React reports one on the
// console, which this test variant writes to standard error).
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, recordingStandardError, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storeToken } from "../support/stored-token";
import { until } from "../support/webdriver";

// What the page said on its console that is more than a note.
const complaints = (written: string) => written.split("\n").filter((line) => /\bCONSOLE (?:[A-Z]+ )?(?:ERROR|WARN|WARNING)\b/.test(line));

// The page's complaints up to now, once a probe's has come through: the channel works.
async function complaintsSoFar(session: RunningApp["session"], console: { written(): string }): Promise<string[]> {
  await session.execute("console.error('orvalen-probe')");
  await until("the probe on standard error", async () => (console.written().includes("orvalen-probe") ? true : undefined));
  const all = complaints(console.written());
  expect(all.some((line) => line.includes("orvalen-probe"))).toBe(true);
  return all.filter((line) => !line.includes("orvalen-probe"));
}

describe("the first view in the application window", () => {
  let backend: DevBackend;
  let app: RunningApp | undefined;
  const homes: string[] = [];

  beforeAll(async () => {
    backend = await startDevBackend("erste-ansicht");
  });
  afterAll(async () => {
    await app?.stop();
    await Promise.all(homes.map((home) => removeHome(home)));
    await backend?.stop();
    clearStoredToken();
  });

  async function start(connection: Record<string, unknown>, token: string | null) {
    const { home } = isolatedEnvironment();
    homes.push(home);
    writeSettingsFile(home, { connection });
    clearStoredToken();
    if (token !== null) storeToken(token);
    const console = recordingStandardError(home);
    await app?.stop();
    app = await startApp({ ORVALEN_TEST_CONSOLE: "1" }, home, console.binary);
    await app.session.waitFor("#root[data-running]");
    return { session: app.session, console };
  }

  it("draws the login view with the stored mode, ports and e-mail, which the script takes over as it is", async () => {
    const { session, console } = await start(
      { mode: "beta", localTunnelPort: 18801, localDirectPort: 8801, email: "anna@orvalen.de" },
      null,
    );
    expect(await session.execute("return document.getElementById('root').dataset.drawn")).toBe("login");
    expect(await session.execute("return document.getElementById('login-mode').selectedOptions[0].text")).toBe(
      "beta (SSH-Tunnel localhost:18801)",
    );
    expect(await session.execute("return [...document.getElementById('login-mode').options].map((o) => o.text)")).toEqual([
      "local (localhost:8801)",
      "beta (SSH-Tunnel localhost:18801)",
    ]);
    expect(await session.execute("return document.getElementById('login-port').value")).toBe("18801");
    expect(await session.execute("return document.getElementById('login-email').value")).toBe("anna@orvalen.de");
    expect(await complaintsSoFar(session, console)).toEqual([]);
  });

  it("draws the layout of a signed-in user, which the script takes over and fills with the backend's figures", async () => {
    const { session, console } = await start({ email: "anna@orvalen.de", localDirectPort: backend.port }, backend.token);
    expect(await session.execute("return document.getElementById('root').dataset.drawn")).toBe("layout");
    await session.waitForText("Willkommen, anna 👋");
    await session.waitForText("verbunden");
    expect(await complaintsSoFar(session, console)).toEqual([]);
  });
});

// A token sorterra-dev refuses, in the real window: a wrong one is refused at
// sign-in and not kept, so the next start asks again; with the right one every unit
// of a knowledge base of 1,234 is counted and listed; a token that becomes wrong
// later turns the counts into the notice that it was refused, never into a "0".
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, type RunningApp, writeSettingsFile } from "../support/app";
import { endProcessesOfHome } from "../support/processes";
import { clickButton, LOGIN_FIELD } from "../support/sign-in";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storedToken } from "../support/stored-token";
import { until } from "../support/webdriver";

const UNITS = 1234;

describe("a refused token in the application window", () => {
  let backend: DevBackend;
  let home: string;
  let app: RunningApp | undefined;

  beforeAll(async () => {
    backend = await startDevBackend("fenster-token");
    const units = Array.from({ length: UNITS }, (_, i) => ({
      id: `e${i + 1}`,
      kind: "fakt",
      text: `Einheit Nummer ${i + 1} im Fenster.`,
      question: null,
      tags: [`t${i % 30}`],
      source: { source_name: `quelle-${i % 12}.pdf` },
    }));
    for (let i = 0; i < units.length; i += 400) {
      const committed = await fetch(`http://127.0.0.1:${backend.port}/commit`, {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Sorterra-Token": backend.token },
        body: JSON.stringify({ units: units.slice(i, i + 400) }),
      });
      expect(committed.ok).toBe(true);
    }
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { mode: "local", localDirectPort: backend.port } });
    clearStoredToken();
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
    await backend?.stop();
  });

  const bodyText = () => app!.session.execute<string>("return document.body.textContent");
  const signIn = async (token: string) => {
    const { session } = app!;
    await session.waitFor(LOGIN_FIELD);
    await session.replaceText(await session.find("input[type=email]"), "kim@example.com");
    await session.replaceText(await session.find("input[type=password]"), token);
    await session.click(await session.find("button[type=submit]"));
  };
  // The figure of a stat card by its label: the label's text, its card, the card's
  // second line.
  const figure = (label: string) =>
    app!.session.execute<string>(
      `const text = [...document.querySelectorAll("main *")].find(
         (element) => element.children.length === 0 && element.textContent === arguments[0]);
       return text?.parentElement?.parentElement?.children[1]?.textContent ?? "";`,
      label,
    );

  it("refuses a wrong token at sign-in and does not keep it for the next start", async () => {
    app = await startApp({}, home);
    await signIn("falsches-token");
    await app.session.waitForText("Sorterra hat das Drag-&-Drop-Passwort abgelehnt (HTTP 401).");
    await app.screenshot("refused-token-01-login");
    await until("the refused token removed", async () => (storedToken() === "" ? true : undefined));

    await app.stop();
    await endProcessesOfHome(join(home, "config"));
    app = await startApp({}, home);
    await app.session.waitFor(LOGIN_FIELD);
    expect(await bodyText()).not.toContain("Willkommen");
  });

  it("counts and lists every unit with the right token", async () => {
    await signIn(backend.token);
    await app!.session.waitForText("System-Status");
    await until("the true count", async () => ((await figure("Wissens-Einheiten")) === String(UNITS) ? true : undefined));
    expect(await figure("Quellen")).toBe("12");
    await clickButton(app!, "Wissensdatenbank");
    await app!.session.waitForText(`${UNITS} Wissens-Einheiten`);
    await app!.screenshot("refused-token-02-all-units");
  });

  it("shows the refusal instead of counts once the token becomes wrong", async () => {
    await clickButton(app!, "Verbindung");
    await app!.session.replaceText(await app!.session.findByLabel("Sorterra-Token (X-Sorterra-Token)"), "widerrufen");
    await until("the changed token stored", async () => (storedToken() === "widerrufen" ? true : undefined));
    await clickButton(app!, "Verbindung testen");
    await app!.session.waitForText("Token: abgelehnt (HTTP 401)");

    await clickButton(app!, "Übersicht");
    await app!.session.waitForText("Sorterra hat das Token abgelehnt.");
    expect(await figure("Wissens-Einheiten")).toBe("–");
    expect(await figure("Quellen")).toBe("–");
    expect(await figure("Backend")).toBe("Token abgelehnt");
    await app!.screenshot("refused-token-03-overview");

    await clickButton(app!, "Neu anmelden");
    await app!.session.waitFor(LOGIN_FIELD);
    await until("the token removed at sign-out", async () => (storedToken() === "" ? true : undefined));
  });
});

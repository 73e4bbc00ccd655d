// A review under way survives the program being killed: the ingest view of the next
// start shows the file again, to review, with the user's edit and without the unit
// they discarded, and committing it sends exactly the units left. Another account on
// the same backend does not see it. Against sorterra-dev behind a recording proxy,
// which keeps the body of the commit.
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { applicationBinary, isolatedEnvironment, removeHome, startApp, type RunningApp, writeSettingsFile } from "../support/app";
import { applicationProcesses, endProcessesOfHome } from "../support/processes";
import { startRecordingProxy, type RecordingProxy } from "../support/recording-proxy";
import { clickButton, LOGIN_FIELD } from "../support/sign-in";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken } from "../support/stored-token";
import { until } from "../support/webdriver";

const EDITED = "Beschädigte Ware geht innerhalb einer Woche an den Lieferanten zurück.";
const QUEUE = "[role=group][aria-label=Warteschlange]";

const unitsOnScreen = `
  return [...document.querySelectorAll("article[data-unit-id]")]
    .map((card) => ({ id: card.dataset.unitId, text: card.textContent }));`;

describe("review drafts when the application is killed", () => {
  let backend: DevBackend;
  let proxy: RecordingProxy;
  let home: string;
  let app: RunningApp | undefined;

  const session = () => app!.session;
  const text = (css: string) => session().execute<string>("return document.querySelector(arguments[0])?.textContent ?? ''", css);
  const untilTrue = (what: string, probe: () => Promise<boolean>) => until(what, async () => ((await probe()) ? true : undefined));

  // Through the login view; the e-mail field may hold the last account's address.
  async function signIn(email: string) {
    await session().waitFor(LOGIN_FIELD);
    await session().replaceText(await session().find("input[type=email]"), email);
    await session().replaceText(await session().find("input[type=password]"), backend.token);
    await session().click(await session().find("button[type=submit]"));
    await session().waitForText("System-Status");
  }

  async function openReview(name: string) {
    await clickButton(app!, "Wissen einspielen");
    await untilTrue(`${name} to review`, async () => new RegExp(`${name.replace(".", "\\.")}.*prüfen`).test(await text(QUEUE)));
    await session().execute(
      `[...document.querySelectorAll(arguments[0] + " button")].find((b) => b.textContent.startsWith(arguments[1])).click()`,
      QUEUE,
      name,
    );
    await session().waitFor("article[data-unit-id]");
  }

  beforeAll(async () => {
    backend = await startDevBackend("entwurf-token");
    proxy = await startRecordingProxy(backend.port);
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { mode: "local", localDirectPort: proxy.port } });
    clearStoredToken();
  });
  afterAll(async () => {
    await app?.stop();
    clearStoredToken();
    await removeHome(home);
    await proxy?.close();
    await backend?.stop();
  });

  it("restores the edited review after a kill, commits exactly its units and keeps it from another account", async () => {
    const configHome = join(home, "config");
    app = await startApp({}, home);
    await signIn("lea@example.com");

    // A file of three paragraphs: one unit edited, one discarded, one left as it is.
    await clickButton(app, "Wissen einspielen");
    const file = join(home, "wareneingang.txt");
    writeFileSync(
      file,
      "Jede Lieferung wird beim Wareneingang geprüft.\n\nBeschädigte Ware geht innerhalb von zwei Tagen an den Lieferanten zurück.\n\nDas Lager öffnet werktags um sechs Uhr.\n",
    );
    await session().type(await session().find("input[type=file]"), file);
    await openReview("wareneingang.txt");
    const proposed = await session().execute<{ id: string; text: string }[]>(unitsOnScreen);
    expect(proposed.length).toBeGreaterThanOrEqual(3);
    const [edited, discarded, ...kept] = proposed as [{ id: string }, { id: string; text: string }, ...{ id: string; text: string }[]];

    await session().click(await session().find(`article[data-unit-id="${edited.id}"] [aria-label=Bearbeiten]`));
    await session().replaceText(await session().waitFor("textarea[aria-label=Text]"), EDITED);
    await clickButton(app, "Speichern");
    await session().waitForText(EDITED);
    await session().click(await session().find(`article[data-unit-id="${discarded.id}"] [aria-label="Einheit verwerfen"]`));
    await untilTrue("the unit discarded", async () => (await session().execute<unknown[]>(unitsOnScreen)).length === proposed.length - 1);

    // Stored after each change: the kill comes once the file holds both.
    const draftsFile = join(home, "data", "com.orvalen.studio", "drafts.json");
    await untilTrue("the drafts stored", async () => {
      try {
        const stored = readFileSync(draftsFile, "utf8");
        return stored.includes(EDITED) && !stored.includes(`"${discarded.id}"`);
      } catch {
        return false;
      }
    });
    expect(statSync(draftsFile).mode & 0o777).toBe(0o600);
    const host = applicationProcesses(applicationBinary, configHome);
    expect(host).toHaveLength(1);
    process.kill(host[0], "SIGKILL");
    // Its web and network processes and the driver go the same way.
    await endProcessesOfHome(configHome);
    await app.stop();

    // The next start, signed in with the stored token: the file to review as it was left.
    app = await startApp({}, home);
    await session().waitForText("System-Status");
    await openReview("wareneingang.txt");
    const restored = await session().execute<{ id: string; text: string }[]>(unitsOnScreen);
    expect(restored.map((unit) => unit.id)).toEqual([edited.id, ...kept.map((unit) => unit.id)]);
    expect(restored[0].text).toContain(EDITED);
    expect(restored.some((unit) => unit.text.includes(discarded.text))).toBe(false);

    // Another account on the same backend does not see it. Its own file reviewed and
    // stored under its name shows that the view's drafts had been loaded by then.
    await clickButton(app, "Abmelden");
    await signIn("ben@example.com");
    await clickButton(app, "Wissen einspielen");
    const other = join(home, "vertrieb.txt");
    writeFileSync(other, "Nach einem Angebot fasst man nach drei Tagen telefonisch nach.\n");
    await session().type(await session().waitFor("input[type=file]"), other);
    await untilTrue("the other account's drafts stored", async () => {
      const stored = JSON.parse(readFileSync(draftsFile, "utf8")) as Record<string, Record<string, { name: string }>>;
      return Object.values(stored).some((drafts) => Object.values(drafts).some((draft) => draft.name === "vertrieb.txt"));
    });
    expect(await text(QUEUE)).not.toContain("wareneingang.txt");

    // Back to the first account: its review is there, and committing it sends its units.
    await clickButton(app, "Abmelden");
    await signIn("lea@example.com");
    await openReview("wareneingang.txt");
    expect(await text(QUEUE)).not.toContain("vertrieb.txt");
    await session().execute(`[...document.querySelectorAll("button")].find((b) => /^In KB übernehmen \\(\\d+\\)$/.test(b.textContent)).click()`);
    await untilTrue("the file committed", async () => /wareneingang\.txt.*in KB/.test(await text(QUEUE)));
    const commits = proxy.requests.filter((request) => request.method === "POST" && request.path === "/commit");
    expect(commits).toHaveLength(1);
    const { units } = JSON.parse(commits[0].bodyStart) as { units: KnowledgeUnit[] };
    expect(units.map((unit) => unit.id)).toEqual([edited.id, ...kept.map((unit) => unit.id)]);
    expect(units[0].text).toBe(EDITED);
    // The unit left as it was goes as proposed; the discarded one not at all.
    kept.forEach((unit, index) => expect(unit.text).toContain(units[index + 1].text));
    expect(units.some((unit) => discarded.text.includes(unit.text))).toBe(false);
    // Committed, the file is no draft any more; the other account's stays.
    await untilTrue("the committed draft removed", async () => {
      const keys = Object.keys(JSON.parse(readFileSync(draftsFile, "utf8")) as object);
      return keys.length === 1 && keys[0].endsWith(" ben@example.com");
    });
  }, 300_000); // two starts of the whole application and three sign-ins on a busy machine
});

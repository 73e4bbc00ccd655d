// The ingest queue in the real window against sorterra-dev, behind a recording proxy
// that paces the processing streams and can hold answers back: files go on being
// processed and committed while the user is in other views, a commit whose answer
// the program did not live to see is resolved against the knowledge base instead of
// being sent again, and the bulk commit leaves out the units marked as already there.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { applicationBinary, isolatedEnvironment, removeHome, startApp, type RunningApp, writeSettingsFile } from "../support/app";
import { applicationProcesses, endProcessesOfHome } from "../support/processes";
import { startRecordingProxy, type RecordingProxy } from "../support/recording-proxy";
import { clickButton, signInThroughLoginView } from "../support/sign-in";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken } from "../support/stored-token";
import { until } from "../support/webdriver";

const QUEUE = "[role=group][aria-label=Warteschlange]";

describe("the ingest queue in the application window", () => {
  let backend: DevBackend;
  let proxy: RecordingProxy;
  let home: string;
  let app: RunningApp | undefined;

  const session = () => app!.session;
  const text = (css: string) => session().execute<string>("return document.querySelector(arguments[0])?.textContent ?? ''", css);
  const untilTrue = (what: string, probe: () => Promise<boolean>, seconds = 60) =>
    until(what, async () => ((await probe()) ? true : undefined), seconds);
  // The note under "Wissen einspielen" in the sidebar.
  const navNote = () =>
    session().execute<string>(`
      const item = [...document.querySelectorAll("nav button")].find((b) => b.textContent.trim() === "Wissen einspielen");
      return document.getElementById(item.getAttribute("aria-describedby"))?.textContent ?? "";`);
  // Name and status label of each row of the queue.
  const queueRows = () =>
    session().execute<string[][]>(`
      return [...document.querySelectorAll(arguments[0] + " button")].map((row) =>
        [...row.querySelectorAll(":scope > span:first-child > span")].map((span) => span.textContent));`, QUEUE);
  const commits = () => proxy.requests.filter((request) => request.method === "POST" && request.path === "/commit");
  const storedUnits = async () =>
    (await (await fetch(`http://127.0.0.1:${backend.port}/curate?limit=100000`, { headers: { "X-Sorterra-Token": backend.token } })).json()) as KnowledgeUnit[];
  const writeFiles = (...files: [string, string][]) =>
    files.map(([name, content]) => {
      const path = join(home, name);
      writeFileSync(path, content);
      return path;
    });
  async function addFiles(paths: string[]) {
    await clickButton(app!, "Wissen einspielen");
    await session().type(await session().waitFor("input[type=file]"), paths.join("\n"));
  }
  async function selectRow(name: string) {
    await session().execute(
      `[...document.querySelectorAll(arguments[0] + " button")].find((b) => b.textContent.startsWith(arguments[1])).click()`,
      QUEUE,
      name,
    );
  }
  async function killTheProgram() {
    const configHome = join(home, "config");
    const host = applicationProcesses(applicationBinary, configHome);
    expect(host).toHaveLength(1);
    process.kill(host[0], "SIGKILL");
    await endProcessesOfHome(configHome);
    await app!.stop();
    app = undefined;
  }

  beforeAll(async () => {
    backend = await startDevBackend("schlange-token");
    // Each event of a processing stream a quarter second after the one before, so
    // that a file is still under way while the user moves on.
    proxy = await startRecordingProxy(backend.port, 250);
  });
  beforeEach(async () => {
    await app?.stop();
    app = undefined;
    if (home) await removeHome(home);
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { mode: "local", localDirectPort: proxy.port } });
    clearStoredToken();
    proxy.requests.length = 0;
    app = await startApp({}, home);
    await signInThroughLoginView(app, "lea@example.com", backend.token);
  });
  afterAll(async () => {
    await app?.stop();
    clearStoredToken();
    if (home) await removeHome(home);
    await proxy?.close();
    await backend?.stop();
  });

  it("processes and commits three files while the user is in other views, each commit once", async () => {
    const before = (await storedUnits()).length;
    await addFiles(
      writeFiles(
        ["einkauf.txt", "Bestellungen über 500 Euro gibt die Leitung frei.\n\nRechnungen werden binnen zehn Tagen bezahlt.\n"],
        ["technik.txt", "Der Server wird jeden Sonntag um drei Uhr gesichert.\n\nPasswörter wechseln alle neunzig Tage.\n"],
        ["personal.txt", "Urlaub wird zwei Wochen vorher beantragt.\n\nKrankmeldungen gehen am ersten Tag an das Team.\n"],
      ),
    );
    await untilTrue("the first file under way", async () => (await navNote()).includes("in Arbeit"));

    // Away from the ingest view while the files are processed.
    for (const view of ["Wissensdatenbank", "Übersicht", "Frag dein Wissen", "Wissensdatenbank"]) await clickButton(app!, view);
    await untilTrue("three files to review, seen from another view", async () => (await navNote()) === "3 zu prüfen");

    await clickButton(app!, "Wissen einspielen");
    expect((await queueRows()).map(([, status]) => status)).toEqual(["prüfen", "prüfen", "prüfen"]);
    await clickButton(app!, "Alle 3 geprüften in KB übernehmen");
    await clickButton(app!, "Wissensdatenbank");
    await untilTrue("the commits done, seen from another view", async () => (await navNote()) === "");

    await clickButton(app!, "Wissen einspielen");
    expect(await queueRows()).toEqual([
      ["einkauf.txt", "in KB"],
      ["technik.txt", "in KB"],
      ["personal.txt", "in KB"],
    ]);
    expect(await session().execute<boolean>("return document.body.textContent.includes('Fehler')")).toBe(false);
    // One commit per file, and the knowledge base holds each unit once.
    expect(commits()).toHaveLength(3);
    const stored = await storedUnits();
    const sent = commits().flatMap((request) => (JSON.parse(request.bodyStart) as { units: KnowledgeUnit[] }).units);
    expect(stored.length - before).toBe(sent.length);
    expect(new Set(stored.map((unit) => unit.text)).size).toBe(stored.length);
  }, 300_000);

  it("resolves a commit the program did not live to see against the knowledge base, without sending it again", async () => {
    await addFiles(writeFiles(["lager.txt", "Das Lager öffnet werktags um sechs Uhr.\n\nPaletten stehen nie im Fluchtweg.\n"]));
    await untilTrue("the file to review", async () => /lager\.txt.*prüfen/.test(await text(QUEUE)));
    await selectRow("lager.txt");
    // The backend takes the commit; its answer never reaches the program.
    const commitAnswers = proxy.hold("POST", "/commit");
    await session().execute(`[...document.querySelectorAll("button")].find((b) => /^In KB übernehmen \\(\\d+\\)$/.test(b.textContent)).click()`);
    await untilTrue("the commit at the backend", async () => commitAnswers.count() === 1);
    const units = (JSON.parse(commits()[0].bodyStart) as { units: KnowledgeUnit[] }).units;
    await untilTrue("the units stored", async () => {
      const ids = new Set((await storedUnits()).map((unit) => unit.id));
      return units.every((unit) => ids.has(unit.id));
    });
    await killTheProgram();
    commitAnswers.release();

    // The next start: unclear, until the knowledge base has told.
    const listing = proxy.hold("GET", "/curate");
    app = await startApp({}, home);
    await session().waitForText("System-Status");
    await clickButton(app, "Wissen einspielen");
    await untilTrue("the commit unclear", async () => /lager\.txt.*Übernahme unklar/.test(await text(QUEUE)));
    listing.release();
    await untilTrue("the commit found in the knowledge base", async () => /lager\.txt.*in KB/.test(await text(QUEUE)));
    await selectRow("lager.txt");
    await session().waitForText("Die Übernahme war angekommen");
    expect(commits()).toHaveLength(1);
  }, 300_000);

  it("leaves the units marked as already in the knowledge base out of the bulk commit, and says so", async () => {
    const known = "Reklamationen werden innerhalb von drei Werktagen beantwortet.";
    const committed = await fetch(`http://127.0.0.1:${backend.port}/commit`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Sorterra-Token": backend.token },
      body: JSON.stringify({ units: [{ id: "bekannt-1", kind: "fakt", text: known, question: null, tags: [], source: { source_name: "alt.txt" } }] }),
    });
    expect(committed.ok).toBe(true);
    await addFiles(
      writeFiles(
        ["service.txt", `${known}\n\nJeder Anruf wird im Ticket vermerkt.\n`],
        ["versand.txt", "Pakete gehen täglich um vierzehn Uhr raus.\n\nExpress kostet zwölf Euro.\n"],
      ),
    );
    await untilTrue("both files to review", async () => /service\.txt.*prüfen.*versand\.txt.*prüfen/.test(await text(QUEUE)));
    await session().waitForText("1 Einheit bleibt draußen, die schon in der KB ist.");
    await clickButton(app!, "Alle 2 geprüften in KB übernehmen");
    await untilTrue("both committed", async () => /service\.txt.*in KB.*versand\.txt.*in KB/.test(await text(QUEUE)));

    const sent = commits().flatMap((request) => (JSON.parse(request.bodyStart) as { units: KnowledgeUnit[] }).units);
    expect(sent.some((unit) => unit.text === known)).toBe(false);
    expect((await storedUnits()).filter((unit) => unit.text === known)).toHaveLength(1);
    await selectRow("service.txt");
    await session().waitForText("1 Einheit nicht übernommen, da schon in der KB.");
  }, 300_000);
});

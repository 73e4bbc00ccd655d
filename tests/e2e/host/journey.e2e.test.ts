// A new user's whole journey in the real window against sorterra-dev: sign in, bring
// in two files, review and commit them, work with the knowledge base, export it,
// ask a question, change and empty the token, sign out and start again. Every step
// leaves a screenshot in the artifacts.
//
// Files come in through the drop zone's chooser: an automated window answers file
// choosers itself, so the real drag and drop has its own suite (drop-files).
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { isolatedEnvironment, removeHome, startApp, type RunningApp, writeSettingsFile } from "../support/app";
import { endProcessesOfHome } from "../support/processes";
import { clickButton, LOGIN_FIELD, signInThroughLoginView } from "../support/sign-in";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storedToken } from "../support/stored-token";
import { until } from "../support/webdriver";

const KNOWN = "Jede Lieferung wird beim Wareneingang geprüft.";

describe("a new user's journey in the application window", () => {
  let backend: DevBackend;
  let home: string;
  let app: RunningApp | undefined;
  let settingsFile: string;
  let step = 0;

  const shot = (name: string) => app!.screenshot(`journey-${String(++step).padStart(2, "0")}-${name}`);
  const text = (css: string) => app!.session.execute<string>("return document.querySelector(arguments[0])?.textContent ?? ''", css);
  const subtitle = () => text("h1 + p");
  const untilText = (what: string, probe: () => Promise<boolean>) => until(what, async () => ((await probe()) ? true : undefined));
  const storedUnits = async () =>
    (await (await fetch(`http://127.0.0.1:${backend.port}/curate?limit=1000`, { headers: { "X-Sorterra-Token": backend.token } })).json()) as KnowledgeUnit[];

  beforeAll(async () => {
    backend = await startDevBackend("reise-token");
    // Known before the journey: the review of lager.txt finds it again.
    const committed = await fetch(`http://127.0.0.1:${backend.port}/commit`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Sorterra-Token": backend.token },
      body: JSON.stringify({ units: [{ id: "alt1", kind: "fakt", text: KNOWN, question: null, tags: [], source: { source_name: "alt.txt" } }] }),
    });
    expect(committed.ok).toBe(true);
    home = isolatedEnvironment().home;
    settingsFile = writeSettingsFile(home, { connection: { mode: "local", localDirectPort: backend.port } });
    clearStoredToken();
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
    await backend?.stop();
  });

  it("signs in, ingests, curates, exports, asks, changes the token, signs out and starts again", async () => {
    app = await startApp({}, home);
    const { session } = app;

    // First start: the login view.
    await session.waitFor(LOGIN_FIELD);
    await shot("login");
    await signInThroughLoginView(app, "lea@example.com", backend.token);
    await session.waitForText("verbunden");
    await session.waitForText("Backend erreichbar");
    await shot("overview");
    expect(storedToken()).toBe(backend.token);

    // Two files into the ingest view.
    await clickButton(app, "Wissen einspielen");
    const lager = join(home, "lager.txt");
    const vertrieb = join(home, "vertrieb.md");
    writeFileSync(lager, `${KNOWN}\n\nBeschädigte Ware geht innerhalb von zwei Tagen an den Lieferanten zurück.\n\nDas Lager öffnet werktags um sechs Uhr.\n`);
    writeFileSync(vertrieb, "# Vertrieb\n\nNach einem Angebot sollte man nach drei Tagen telefonisch nachfassen.\n\nEinwände behandelt man mit Rückfragen statt Gegenargumenten.\n");
    await session.type(await session.find("input[type=file]"), `${lager}\n${vertrieb}`);
    await session.waitForText("lager.txt");
    await untilText("both files reviewed", async () => {
      const queue = await text("[role=group][aria-label=Warteschlange]");
      return /lager\.txt.*prüfen.*vertrieb\.md.*prüfen/.test(queue);
    });
    await shot("review");

    // lager.txt: remove the known unit, edit another, commit it; then vertrieb.md.
    await session.click(await session.find("[role=group][aria-label=Warteschlange] [role=button], [role=group][aria-label=Warteschlange] button"));
    await session.waitForText("bereits in der KB");
    await clickButton(app, "Duplikate entfernen");
    await untilText("the duplicate gone", async () => !(await text("main, body")).includes(KNOWN));
    await session.execute(
      `const card = [...document.querySelectorAll("article")].find((c) => c.textContent.includes("sechs Uhr"));
       card.querySelector("[aria-label=Bearbeiten]").click();`,
    );
    const editor = await session.waitFor("textarea[aria-label=Text]");
    await session.replaceText(editor, "Das Lager öffnet werktags um fünf Uhr.");
    await clickButton(app, "Speichern");
    await session.waitForText("um fünf Uhr.");
    await shot("edited");
    await session.execute(`[...document.querySelectorAll("button")].find((b) => /^In KB übernehmen \\(\\d+\\)$/.test(b.textContent)).click()`);
    await untilText("lager.txt committed", async () => /lager\.txt.*in KB/.test(await text("[role=group][aria-label=Warteschlange]")));
    await session.execute(
      `[...document.querySelectorAll("[role=group][aria-label=Warteschlange] button")].find((b) => b.textContent.startsWith("vertrieb.md")).click()`,
    );
    await session.execute(`[...document.querySelectorAll("button")].find((b) => /^In KB übernehmen \\(\\d+\\)$/.test(b.textContent)).click()`);
    await untilText("vertrieb.md committed", async () => /vertrieb\.md.*in KB/.test(await text("[role=group][aria-label=Warteschlange]")));
    await shot("committed");
    const afterCommit = await storedUnits();
    expect(afterCommit.filter((unit) => unit.text === KNOWN)).toHaveLength(1);
    expect(afterCommit.map((unit) => unit.text)).toContain("Das Lager öffnet werktags um fünf Uhr.");
    const total = afterCommit.length;

    // The knowledge base: every unit, a tag, a search by meaning, an edit, a delete.
    await clickButton(app, "Wissensdatenbank");
    await untilText("the list", async () => (await subtitle()) === `${total} Wissens-Einheiten`);
    const tagChip = await session.execute<{ label: string; count: number } | null>(
      `const chip = [...document.querySelectorAll("[role=toolbar][aria-label=Tags] button")].find((b) => b.textContent.startsWith("#"));
       if (!chip) return null;
       chip.click();
       return { label: chip.textContent, count: Number(chip.querySelector("span").textContent) };`,
    );
    expect(tagChip).not.toBeNull();
    const tagUnits = tagChip!.count === 1 ? "1 Wissens-Einheit" : `${tagChip!.count} Wissens-Einheiten`;
    await untilText("the tag's units", async () => (await subtitle()) === tagUnits);
    await shot("tag");
    await clickButton(app, "alle");
    await clickButton(app, "Bedeutung");
    await session.type(await session.findByLabel("Suche"), "Wann sollte man nach einem Angebot nachfassen?");
    await untilText("hits by meaning", async () => / Treffer \(nach Bedeutung\)$/.test(await subtitle()));
    await untilText("the best hit", async () => (await text("article")).includes("telefonisch nachfassen"));
    await shot("meaning");
    await session.replaceText(await session.findByLabel("Suche"), "");
    await clickButton(app, "Text");
    await session.replaceText(await session.findByLabel("Suche"), "Rückfragen");
    await untilText("one unit", async () => (await subtitle()) === `1 von ${total} Wissens-Einheiten`);
    await session.click(await session.find("article [aria-label=Bearbeiten]"));
    const kbEditor = await session.waitFor("article textarea[aria-label=Text]");
    await session.replaceText(kbEditor, "Einwände behandelt man mit offenen Rückfragen.");
    await clickButton(app, "Speichern");
    await untilText("the edit saved", async () =>
      (await storedUnits()).some((unit) => unit.text === "Einwände behandelt man mit offenen Rückfragen."),
    );
    await session.replaceText(await session.findByLabel("Suche"), "Beschädigte Ware");
    await untilText("one unit", async () => (await subtitle()) === `1 von ${total} Wissens-Einheiten`);
    await session.click(await session.find("article [aria-label=Löschen]"));
    await clickButton(app, "löschen");
    await untilText("the unit deleted", async () => (await storedUnits()).length === total - 1);
    await session.replaceText(await session.findByLabel("Suche"), "");
    await shot("curated");

    // Both exports land in the download folder.
    const downloads = join(home, "Downloads");
    await session.click(await session.find("button[title='Als Markdown exportieren']"));
    await session.click(await session.find("button[title='Als JSON exportieren']"));
    await untilText("both files", async () => existsSync(join(downloads, "orvalen-wissen.md")) && existsSync(join(downloads, "orvalen-wissen.json")));
    await untilText("complete files", async () => {
      try {
        return (JSON.parse(readFileSync(join(downloads, "orvalen-wissen.json"), "utf8")) as unknown[]).length === total - 1;
      } catch {
        return false;
      }
    });
    const markdown = readFileSync(join(downloads, "orvalen-wissen.md"), "utf8");
    expect(markdown.startsWith(`# Wissensdatenbank\n\n${total - 1} Wissens-Einheiten\n`)).toBe(true);
    expect(markdown).toContain("Einwände behandelt man mit offenen Rückfragen.");

    // Asking: a sample question, the answer streamed, its sources.
    await clickButton(app, "Frag dein Wissen");
    await clickButton(app, "Wie oft sollte man nachfassen?");
    await session.waitForText("Quellen (");
    await untilText("the whole answer", async () => (await text("[aria-label=Antwort]")).includes("telefonisch nachfassen"));
    expect(await text("[aria-label=Quellen]")).toContain("vertrieb.md");
    await shot("answer");

    // The token: changed in the connection view, then emptied.
    await clickButton(app, "Verbindung");
    const tokenField = await session.findByLabel("Sorterra-Token (X-Sorterra-Token)");
    await session.replaceText(tokenField, "neues-token");
    await untilText("the new token stored", async () => storedToken() === "neues-token");
    await session.replaceText(tokenField, "");
    await untilText("the token removed", async () => storedToken() === "");
    await clickButton(app, "Wissensdatenbank");
    await clickButton(app, "Aktualisieren");
    await session.waitForText("Kein Token gespeichert.");
    await shot("no-token");

    // Sign out, start again: the login view with the stored e-mail.
    await clickButton(app, "Abmelden");
    await session.waitFor(LOGIN_FIELD);
    expect(readFileSync(settingsFile, "utf8")).toBe(
      JSON.stringify({ connection: { email: "lea@example.com", localDirectPort: backend.port, localTunnelPort: 18800, mode: "local" } }, null, 2),
    );
    expect(storedToken()).toBe("");
    await app.stop();
    await endProcessesOfHome(join(home, "config"));
    app = await startApp({}, home);
    await untilText("the stored e-mail", async () =>
      (await app!.session.execute<string>("return document.querySelector('input[type=email]')?.value ?? ''")) === "lea@example.com",
    );
    await shot("restarted");
  });
});

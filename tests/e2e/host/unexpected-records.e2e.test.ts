// Records of an unexpected shape in the real window, against a scripted backend: a
// record that does not fit fails only the operation that asked, with its message in
// that view; an item of a list that does not fit is left out, with a notice, and the
// rest of the list is shown. The page, the navigation and the other views go on working.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { events, json, startScriptedBackend, wellBehaved, type Answer, type ScriptedBackend } from "../support/scripted-backend";
import { clickButton } from "../support/sign-in";

const UNEXPECTED = "Sorterra hat eine unerwartete Antwort geschickt: ";
const LEFT_OUT = "Sorterra hat 1 Eintrag in unerwarteter Form geschickt; er wird nicht gezeigt: ";
const unit = { id: "b1", kind: "fakt", text: "Ein Satz.", question: null, tags: ["a"], source: { source_name: "a.pdf" } };
const readable = { ...unit, id: "g1", text: "Ein lesbarer Satz." };
const done = { type: "done", source: "a.pdf", units: [unit], rejected_verbatim: 0, pages: 1, duplicates: [] };

// Hands the ingest view a file through its chooser input, as a chosen file arrives.
const chooseFile = `
  const input = document.querySelector('input[type=file]');
  const files = new DataTransfer();
  files.items.add(new File(['Inhalt'], arguments[0], { type: 'text/plain' }));
  input.files = files.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));`;

type Trigger = (app: RunningApp) => Promise<void>;

// The queue keeps the files of the cases before, so the new one is chosen to be shown.
const ingest =
  (name: string): Trigger =>
  async (app) => {
    await clickButton(app, "Wissen einspielen");
    await app.session.waitFor("input[type=file]");
    await app.session.execute(chooseFile, name);
    await app.session.execute(
      `[...document.querySelectorAll("[aria-label=Warteschlange] button")].find((row) => row.textContent.startsWith(arguments[0])).click()`,
      name,
    );
  };

const openKnowledgeBase: Trigger = async (app) => {
  await clickButton(app, "Wissensdatenbank");
};

const searchByMeaning: Trigger = async (app) => {
  await clickButton(app, "Wissensdatenbank");
  await app.session.waitForText("Nach drei Tagen nachfassen.");
  await clickButton(app, "Bedeutung");
  await app.session.type(await app.session.findByLabel("Suche"), "nachfassen");
};

const texts = (css: string) =>
  app.session.execute<string[]>("return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)", css);

// The ask view answers from the well-behaved routes whatever the case broke.
async function askStillWorks(app: RunningApp): Promise<void> {
  await clickButton(app, "Frag dein Wissen");
  await app.session.type(await app.session.findByLabel("Frage"), "Wie oft nachfassen?\uE007");
  await app.session.waitForText("Nach drei Tagen.");
}

let backend: ScriptedBackend;
let app: RunningApp;

beforeAll(async () => {
  backend = await startScriptedBackend(wellBehaved());
  const { home } = isolatedEnvironment();
  writeSettingsFile(home, { connection: { email: "anna@example.com", localDirectPort: backend.port, token: "tok" } });
  app = await startApp({}, home);
  await app.session.waitForText("System-Status");
});

afterAll(async () => {
  await app?.stop();
  if (app) await removeHome(app.home);
  await backend?.close();
});

describe("a record that does not fit", () => {
  it.each<[string, string, Answer, Trigger, string]>([
    ['a "done" event without units', "/preview/stream", events({ ...done, units: undefined }), ingest("ohne-units.txt"), "units fehlt"],
    ["duplicates that are not a list", "/preview/stream", events({ ...done, duplicates: "keine" }), ingest("duplikate.txt"), "duplicates ist keine Liste"],
    ["a null list of units", "/preview/stream", events({ ...done, units: null }), ingest("null-liste.txt"), "units ist keine Liste"],
  ])("%s: its message in the view that asked, the rest works on", async (name, path, answer, trigger, member) => {
    backend.answers = { ...wellBehaved(), [path]: answer };
    await trigger(app);
    await app.session.waitForText(UNEXPECTED + member);
    await app.screenshot(`unexpected-record-${name.replace(/[^a-z0-9]+/gi, "-")}`);
    expect((await texts("main [role=alert]")).some((text) => text.includes(UNEXPECTED + member))).toBe(true);
    // The page and its sidebar are still there, and another view does its work.
    expect(await app.session.execute<number>("return document.querySelectorAll('nav button').length")).toBeGreaterThan(4);
    await askStillWorks(app);
    backend.answers = wellBehaved();
  });
});

describe("a list item that does not fit", () => {
  it.each<[string, string, Answer, Trigger, string]>([
    ["a search hit without unit", "/search", json([{ score: 0.7 }, { unit: readable, score: 0.82 }]), searchByMeaning, "[0].unit fehlt"],
    ["a unit whose tags are an object", "/curate", json([{ ...unit, tags: { a: 1 } }, readable]), openKnowledgeBase, "[0].tags ist keine Liste von Texten"],
    ["a unit whose text is not a text", "/curate", json([{ ...unit, text: 42 }, readable]), openKnowledgeBase, "[0].text ist kein Text"],
  ])("%s: left out with a notice naming it, the rest shown", async (name, path, answer, trigger, member) => {
    backend.answers = { ...wellBehaved(), [path]: answer };
    await trigger(app);
    await app.session.waitForText(LEFT_OUT + member);
    await app.session.waitForText(readable.text);
    await app.screenshot(`left-out-record-${name.replace(/[^a-z0-9]+/gi, "-")}`);
    expect(await texts("main [role=status]")).toContain(LEFT_OUT + member);
    expect(await app.session.execute<string[]>("return [...document.querySelectorAll('main article')].map((a) => a.dataset.unitId)")).toEqual(["g1"]);
    expect((await texts("main [role=alert]")).filter((text) => text.includes(UNEXPECTED))).toEqual([]);
    await askStillWorks(app);
    backend.answers = wellBehaved();
  });
});

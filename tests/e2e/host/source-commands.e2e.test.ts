// The commands of the ingested files and watched folders, called by the page in the
// real window with paths the user never chose: each is refused or finds nothing, no
// file is opened or handed to the page, and the host keeps nothing of them.
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { removeHome, startApp, type RunningApp } from "../support/app";
import { installRecordingOpener } from "../support/recording-opener";
import { LOGIN_FIELD } from "../support/sign-in";

const invokeInPage = `
  const [command, args, done] = arguments;
  window.__ORVALEN_IPC__.invoke(command, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error }));`;

describe("the source commands with paths the user never chose", () => {
  let app: RunningApp;
  let opened: () => string[];
  let secret: string;

  beforeAll(async () => {
    app = await startApp();
    opened = installRecordingOpener(app.home, ["text/plain", "application/pdf", "inode/directory"]);
    secret = join(app.home, "geheim.txt");
    writeFileSync(secret, "Nicht für die Seite.\n");
    await app.session.waitFor(LOGIN_FIELD);
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(app.home);
  });

  const call = (command: string, args: Record<string, unknown>) => app.session.executeAsync(invokeInPage, command, args);

  it("refuses or finds nothing for each, and opens and hands over nothing", async () => {
    const unknownUnit = "Woher diese Einheit stammt, ist auf diesem Rechner nicht bekannt.";
    const notWatched = "Dieser Ordner wird nicht beobachtet.";
    const cases: Array<[string, Record<string, unknown>, unknown]> = [
      ["sources:open", { unit: secret, page: 2 }, { ok: false, error: unknownUnit }],
      ["sources:open", { unit: "u1", path: secret }, { ok: false, error: unknownUnit }],
      ["sources:record_units", { source: secret, units: ["u1"] }, { ok: false, error: "Diese eingespielte Datei ist nicht bekannt." }],
      ["sources:hand_over", { sources: [secret] }, { ok: true, value: [{ source: secret, state: "unknown" }] }],
      ["sources:take_offers", { folder: app.home }, { ok: false, error: notWatched }],
      ["sources:remove_folder", { folder: app.home }, { ok: false, error: notWatched }],
      ["sources:status", { units: [secret] }, { ok: true, value: {} }],
      [
        "sources:hand_over",
        { sources: [{ path: secret }] },
        { ok: false, error: "invalid args `sources` for command `hand_over`: expected a list of ids" },
      ],
    ];
    for (const [command, args, answer] of cases) {
      expect(await call(command, args), command + " " + JSON.stringify(args)).toEqual(answer);
    }
    expect(await call("sources:take_handed", {})).toEqual({ ok: true, value: [] });
    expect(opened()).toEqual([]);
    const kept = join(app.home, "data", "com.orvalen.studio", "sources.json");
    expect(existsSync(kept) ? readFileSync(kept, "utf8") : "").not.toContain("geheim");
  });
});

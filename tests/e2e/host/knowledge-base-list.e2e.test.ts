// The knowledge base's card list in the real window (WebKitGTK), on a light and on a
// dark desktop, against a scripted backend listing 300 units, one of them far taller
// than the view: only the cards in and near sight are mounted, scrolling to the end
// shows the last card in its place, and a card being edited keeps what was typed
// while it is scrolled out of sight.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { cardsInSight, type CardsInSight } from "../support/cards-in-sight";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { json, startScriptedBackend, wellBehaved, type ScriptedBackend } from "../support/scripted-backend";
import { clickButton } from "../support/sign-in";
import { until } from "../support/webdriver";

const units = Array.from({ length: 300 }, (_, i) => ({
  id: `u${i}`,
  kind: "fakt",
  // The fourth, in the first view, runs to some 30,000 characters.
  text: `Regal ${i} steht ${"im hinteren Teil der Halle, ".repeat(i === 3 ? 1100 : i % 4)}neben dem Tor.`,
  question: null,
  tags: [],
  source: { source_name: "lager.txt" },
}));

describe.each([
  ["light", "Adwaita", false],
  ["dark", "Adwaita-dark", true],
] as const)("the knowledge base's cards in the real window, %s", (scheme, theme, dark) => {
  let backend: ScriptedBackend;
  let home: string;
  let app: RunningApp;

  beforeAll(async () => {
    backend = await startScriptedBackend({ ...wellBehaved(), "/curate": json(units) });
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { email: "kim@example.com", localDirectPort: backend.port, token: "tok" } });
    mkdirSync(join(home, "config", "gtk-3.0"), { recursive: true });
    writeFileSync(join(home, "config", "gtk-3.0", "settings.ini"), `[Settings]\ngtk-theme-name=${theme}\n`);
    app = await startApp({}, home);
    await app.session.waitForText("System-Status");
    await clickButton(app, "Wissensdatenbank");
    await app.session.waitForText("300 Wissens-Einheiten");
    expect(await app.session.execute<boolean>("return matchMedia('(prefers-color-scheme: dark)').matches")).toBe(dark);
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
    await backend?.close();
  });

  const look = () => app.session.execute<CardsInSight>(`return (${cardsInSight.toString()})();`);
  const scrollTo = (where: "top" | "end") =>
    app.session.execute(`const main = document.querySelector("main"); main.scrollTo(0, ${where === "top" ? 0 : "main.scrollHeight"});`);

  it("mounts the cards near the view only, and the last one in its place at the end", async () => {
    const atTop = await look();
    expect(atTop.mounted).toBeGreaterThan(5);
    expect(atTop.mounted).toBeLessThan(40);
    expect(atTop.apart).toBe(true);
    expect(atTop.inSight[0]).toContain(units[0].text);

    await scrollTo("end");
    await until("the last card in sight", async () => {
      const atEnd = await look();
      return atEnd.apart && atEnd.inSight.at(-1)?.includes(units[299].text) ? atEnd : undefined;
    });
    expect((await look()).mounted).toBeLessThan(40);
    await app.screenshot(`kb-list-${scheme}-end`);
    await scrollTo("top");
  });

  it("keeps an edit that was scrolled out of sight", async () => {
    await app.session.click(await app.session.find("article [aria-label=Bearbeiten]"));
    const field = await app.session.waitFor("textarea[aria-label=Text]");
    await app.session.replaceText(field, "Noch nicht gespeichert.");
    await scrollTo("end");
    await until("the last card in sight", async () => ((await look()).inSight.at(-1)?.includes(units[299].text) ? true : undefined));
    await scrollTo("top");
    expect(await app.session.execute<string>('return document.querySelector("textarea[aria-label=Text]")?.value ?? ""')).toBe(
      "Noch nicht gespeichert.",
    );
  });
});

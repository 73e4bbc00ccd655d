// What a screen reader hears from the real window: an AT-SPI listener on the events a
// screen reader takes announcements from (tests/e2e/support/at-spi-events). Each result
// that appears away from the focus is heard exactly once: the count after narrowing,
// the answer once complete (never its pieces as they stream), the results of a bulk
// commit, the connection test. A commit whose result takes the focus is read by the
// focus, and not said as well.
import type { ServerResponse } from "node:http";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { listenForAnnouncements, type AnnouncementListener } from "../support/heard-announcements";
import { events, json, startScriptedBackend, wellBehaved, type ScriptedBackend } from "../support/scripted-backend";
import { clickButton, LOGIN_FIELD, signInThroughLoginView } from "../support/sign-in";
import { until } from "../support/webdriver";

const units = Array.from({ length: 120 }, (_, i) => ({
  id: `u${i}`,
  kind: "fakt",
  text: `Regal ${i} steht neben dem Tor ${i % 5}.`,
  question: null,
  tags: [],
  source: { source_name: "lager.txt" },
}));

// The answer arrives in pieces, one every 150 ms.
const PIECES = ["Nach ", "drei ", "Tagen ", "freundlich ", "nachfassen, ", "dann ", "wöchentlich."];
const streamedAnswer = (_request: unknown, response: ServerResponse) => {
  response.writeHead(200, { "Content-Type": "text/event-stream" });
  response.write("data: " + JSON.stringify({ type: "sources", sources: [units[0]] }) + "\n\n");
  PIECES.forEach((piece, index) =>
    setTimeout(() => {
      response.write("data: " + JSON.stringify({ type: "token", text: piece }) + "\n\n");
      if (index === PIECES.length - 1) response.end();
    }, 150 * (index + 1)),
  );
};

describe("announcements heard over AT-SPI in the real window", () => {
  let backend: ScriptedBackend;
  let home: string;
  let app: RunningApp;
  let listener: AnnouncementListener;

  beforeAll(async () => {
    backend = await startScriptedBackend({
      ...wellBehaved(),
      "/curate": json(units),
      "/ask/stream": streamedAnswer,
      "/preview/stream": events({
        type: "done",
        source: "notiz.txt",
        units: [units[1]],
        rejected_verbatim: 0,
        pages: 1,
        duplicates: [],
      }),
      "/commit": json({ added: 1 }),
    });
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { email: "", localDirectPort: backend.port, token: "" } });
    app = await startApp({}, home);
    await app.session.waitFor(LOGIN_FIELD);
    await signInThroughLoginView(app, "kim@example.com", "tok");
    listener = await listenForAnnouncements(app.env);
  });
  afterAll(async () => {
    await listener?.stop();
    await app?.stop();
    await removeHome(home);
    await backend?.close();
  });

  const timesSaid = (text: string) => listener.heard.filter((entry) => entry.said === text).length;

  it("says the knowledge base's count once it has loaded, and once again after narrowing", async () => {
    await clickButton(app, "Wissensdatenbank");
    await listener.waitFor("the count", (text) => text === "120 Wissens-Einheiten");
    await app.session.type(await app.session.findByLabel("Suche"), "Regal 1");
    // Regal 1, 10–19, 100–119
    await listener.waitFor("the narrowed count", (text) => text === "31 von 120 Wissens-Einheiten");
    expect(listener.heard.map((entry) => [entry.said, entry.live])).toEqual([
      ["120 Wissens-Einheiten", "polite"],
      ["31 von 120 Wissens-Einheiten", "polite"],
    ]);
  });

  it("says the answer once it is complete, and none of its pieces while it streams", async () => {
    const before = listener.heard.length;
    await clickButton(app, "Frag dein Wissen");
    await app.session.type(await app.session.findByLabel("Frage"), "Wie oft nachfassen?");
    await app.session.click(await app.session.findButton("Fragen"));
    await listener.waitFor("the answer", (text) => text.startsWith("Antwort:"));
    const answer = "Antwort: " + PIECES.join("").trim();
    expect(listener.heard.slice(before).map((entry) => entry.said)).toEqual([answer]);
  });

  it("reads a commit's result by the focus alone, and says each result of a bulk commit once", async () => {
    const before = listener.heard.length;
    await clickButton(app, "Wissen einspielen");
    // Three files as a drop delivers them, straight to the zone's drop handler.
    await app.session.execute(`
      const data = new DataTransfer();
      for (const name of ["a.txt", "b.txt", "c.txt"]) data.items.add(new File(["Notiz"], name, { type: "text/plain" }));
      const zone = [...document.querySelectorAll("[role=button]")].find((e) => e.textContent.startsWith("Dateien hierher"));
      zone.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));`);
    await app.session.waitForText("Alle 3 geprüften in KB übernehmen");

    // The review's own commit: its result takes the focus from the vanished button.
    await app.session.click(await app.session.findButton("In KB übernehmen (1)"));
    await until("the result focused", async () =>
      (await app.session.execute<string>("return document.activeElement.textContent")) ===
      "✓ 1 Einheit in der Knowledge Base."
        ? true
        : undefined,
    );
    // The bulk commit's results appear away from the focus.
    await app.session.click(await app.session.findButton("Alle 2 geprüften in KB übernehmen"));
    await listener.waitFor("the second bulk result", (text) => text.startsWith("c.txt"));
    expect(listener.heard.slice(before).map((entry) => entry.said)).toEqual([
      "3 Dateien hinzugefügt: a.txt, b.txt, c.txt",
      "b.txt: ✓ 1 Einheit in der Knowledge Base.",
      "c.txt: ✓ 1 Einheit in der Knowledge Base.",
    ]);
  });

  it("says a passed connection test once, and nothing more was said twice", async () => {
    await clickButton(app, "Verbindung");
    await app.session.click(await app.session.findButton("Verbindung testen"));
    const passed = await listener.waitFor("the test's result", (text) => text.startsWith("OK · "));
    expect(passed.said).toBe("OK · sorterra 1.4.0 · Sink sqlite · Tokens 1");
    expect(passed.live).toBe("polite");
    // Heard last, so anything said twice before it has been heard by now.
    for (const entry of listener.heard) expect(timesSaid(entry.said), entry.said).toBe(1);
  });
});

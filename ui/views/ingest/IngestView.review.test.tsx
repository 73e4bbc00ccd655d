import { screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { answerJson, answerText, type Route } from "@client/test-support/backend-server";
import { held } from "@ui/test-support/backend";
import { commitFailedText } from "./review-texts";
import { committedUnits, hangUp, refusingFirst, takeAllUnits } from "@ui/test-support/ingest-backend";
import { removedText } from "./queue-texts";
import { announced, bulkButton, everAnnounced, ingestViewHarness, panel, row, rowLines } from "@ui/test-support/ingest-view";
import { aHint, aResult, aUnit } from "@ui/test-support/ingest-records";

const { renderIngest, commits, dropAndReview, backend } = ingestViewHarness();
const lists = () => backend().requests.filter((request) => request.url.startsWith("/curate"));

describe("reviewing", () => {
  const reviewed = () =>
    aResult({
      units: [
        aUnit("u1", { kind: "fakt", text: "Die Erde ist rund.", tags: ["geo"], source: { source_name: "bericht.pdf" } }),
        aUnit("u2", { kind: "faq", question: "Wie alt?", text: "Sehr alt." }),
        aUnit("u3", { text: "Doppelt eins." }),
        aUnit("u4", { text: "Doppelt zwei." }),
        aUnit("u5", { text: "Überflüssig." }),
      ],
      duplicates: [aHint("u3", 0.875, "Eins, gespeichert"), aHint("u4", 0.5), aHint("u9", 0.99)],
      pages: 4,
      rejected_verbatim: 2,
    });
  // The line under the file name that labels the panel.
  const info = () =>
    document.getElementById(screen.getByRole("region").getAttribute("aria-labelledby")!)!.nextElementSibling!.textContent;
  const card = (text: string) => within(screen.getByText(text).closest("article")!);

  it("shows the result with its counts, duplicates and hints", async () => {
    renderIngest();
    await dropAndReview(reviewed());
    const review = panel("bericht.pdf");

    expect(info()).toBe(
      "5 Einheiten · 4 Seite(n)/Frame(s) · 2 wörtliche Passage(n) verworfen (copyright-sicher) · 2 bereits in der KB",
    );
    const banner = "2 Einheiten sind sinngemäß schon in der KB — doppelt speichern lohnt nicht.";
    expect(review.getByText(banner)).toBeTruthy();
    expect(review.getAllByRole("article")).toHaveLength(5);
    const badge = card("Doppelt eins.").getByText("≈ bereits in KB (88%)");
    expect(badge.getAttribute("title")).toBe("Ähnlich zu bereits Gespeichertem: Eins, gespeichert");
    expect(card("Doppelt zwei.").getByText("≈ bereits in KB (50%)")).toBeTruthy();
    expect(card("Sehr alt.").getByText("Wie alt?")).toBeTruthy();
    expect(card("Die Erde ist rund.").queryByText(/bereits in KB/)).toBeNull();
    expect(review.getByRole("button", { name: "In KB übernehmen (5)" })).toHaveProperty("disabled", false);
  });

  it("commits the units as reviewed: edits trimmed, discarded units and duplicates gone", async () => {
    const commit = held(takeAllUnits);
    const user = renderIngest(commit.route);
    await dropAndReview(reviewed());
    const review = panel("bericht.pdf");

    // A fact: no question field, and blanks alone cannot be saved.
    await user.click(card("Die Erde ist rund.").getByRole("button", { name: "Bearbeiten" }));
    let editor = card("fakt · bearbeiten");
    expect(editor.queryByRole("textbox", { name: "Frage" })).toBeNull();
    await user.clear(editor.getByRole("textbox", { name: "Text" }));
    await user.type(editor.getByRole("textbox", { name: "Text" }), "   ");
    expect(editor.getByRole("button", { name: "Speichern" })).toHaveProperty("disabled", true);
    await user.type(editor.getByRole("textbox", { name: "Text" }), "Die Erde ist eine Kugel.  ");
    await user.click(editor.getByRole("button", { name: "Speichern" }));
    expect(card("Die Erde ist eine Kugel.").getByText("fakt")).toBeTruthy();

    // A question emptied down to blanks makes the unit a fact.
    await user.click(card("Sehr alt.").getByRole("button", { name: "Bearbeiten" }));
    editor = card("faq · bearbeiten");
    await user.clear(editor.getByRole("textbox", { name: "Frage" }));
    await user.type(editor.getByRole("textbox", { name: "Frage" }), "  ");
    await user.click(editor.getByRole("button", { name: "Speichern" }));
    expect(screen.queryByText("Wie alt?")).toBeNull();

    // Cancelling keeps the unit as it was, and the next edit starts from it.
    await user.click(card("Überflüssig.").getByRole("button", { name: "Bearbeiten" }));
    await user.type(card("fakt · bearbeiten").getByRole("textbox", { name: "Text" }), " Nein.");
    await user.click(card("fakt · bearbeiten").getByRole("button", { name: "Abbrechen" }));
    await user.click(card("Überflüssig.").getByRole("button", { name: "Bearbeiten" }));
    expect(card("fakt · bearbeiten").getByRole("textbox", { name: "Text" })).toHaveProperty("value", "Überflüssig.");
    await user.click(card("fakt · bearbeiten").getByRole("button", { name: "Abbrechen" }));

    await user.click(card("Überflüssig.").getByRole("button", { name: "Einheit verwerfen" }));
    await user.click(review.getByRole("button", { name: "Duplikate entfernen" }));
    expect(review.queryByText(/sinngemäß schon in der KB/)).toBeNull();
    expect(info()).toBe("2 Einheiten · 4 Seite(n)/Frame(s) · 2 wörtliche Passage(n) verworfen (copyright-sicher)");

    await user.click(review.getByRole("button", { name: "In KB übernehmen (2)" }));
    expect(review.getByRole("button", { name: "Übernehme…" })).toHaveProperty("disabled", true);
    expect(row("bericht.pdf").textContent).toContain("übernehme…");
    expect(review.queryByRole("button", { name: "Bearbeiten" })).toBeNull();
    expect(review.getAllByRole("button", { name: "Einheit verwerfen" })).toHaveLength(2);

    await waitFor(() => expect(commits()).toHaveLength(1));
    expect(committedUnits(commits()[0])).toEqual([
      aUnit("u1", {
        kind: "fakt",
        text: "Die Erde ist eine Kugel.",
        question: null,
        tags: ["geo"],
        source: { source_name: "bericht.pdf" },
      }),
      aUnit("u2", { kind: "faq", question: null, text: "Sehr alt." }),
    ]);
    commit.release();
    expect(await review.findByText("✓ 2 Einheiten in der Knowledge Base.")).toBeTruthy();
    expect(rowLines()).toEqual([["bericht.pdf", "in KB", "2 kB · 2 in KB"]]);
    expect(review.queryByRole("article")).toBeNull();
  });

  it("keeps discarding open while committing, without changing what is sent", async () => {
    const commit = held(takeAllUnits);
    const user = renderIngest(commit.route);
    await dropAndReview(aResult({ units: [aUnit("u1"), aUnit("u2")] }));
    const review = panel("bericht.pdf");
    await user.click(review.getByRole("button", { name: "In KB übernehmen (2)" }));
    await waitFor(() => expect(commits()).toHaveLength(1));

    await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    expect(review.getAllByRole("article")).toHaveLength(1);
    commit.release();
    expect(await review.findByText("✓ 2 Einheiten in der Knowledge Base.")).toBeTruthy();
    expect(committedUnits(commits()[0]).map((unit) => unit.id)).toEqual(["u1", "u2"]);
  });

  it.each([
    ["Duplikate entfernen", [aHint("u1"), aHint("u2")]],
    ["Einheit verwerfen", []],
  ])("offers no commit once every unit is discarded by %s, and hands the focus to the notice", async (action, duplicates) => {
    const user = renderIngest();
    await dropAndReview(aResult({ units: [aUnit("u1"), aUnit("u2")], duplicates }));
    const review = panel("bericht.pdf");
    if (duplicates.length === 0) await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    await user.click(review.getAllByRole("button", { name: action })[0]);

    const notice = review.getByText("Keine verwertbaren Inhalte gefunden (evtl. wenig Text / OCR leer).");
    // The focused control went with the last card; the disabled commit cannot take it.
    expect(document.activeElement).toBe(notice);
    const commitButton = review.getByRole("button", { name: "In KB übernehmen (0)" });
    expect(commitButton).toHaveProperty("disabled", true);
    await user.click(commitButton);
    expect(commits()).toHaveLength(0);
  });

  it.each<[string, Route, string]>([
    ["a text", answerText("Sink nicht erreichbar", 500), "Sink nicht erreichbar"],
    ["no text", answerText("", 503), "Übernahme fehlgeschlagen (HTTP 503)"],
  ])("gives the review back when the commit is refused with %s, to be sent again", async (_case, refusal, message) => {
    const user = renderIngest(refusingFirst(refusal));
    await dropAndReview(aResult({ units: [aUnit("u1", { text: "Die Erde ist rund." }), aUnit("u2")] }));
    const review = panel("bericht.pdf");
    await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    await user.click(review.getByRole("button", { name: "In KB übernehmen (1)" }));

    expect(await review.findByText(commitFailedText(message))).toBeTruthy();
    expect(review.getAllByRole("article").map((article) => article.textContent)).toEqual(["faktDie Erde ist rund.✎×"]);
    expect(rowLines()).toEqual([["bericht.pdf", "prüfen", "2 kB · 1 Einheit"]]);

    await user.click(review.getByRole("button", { name: "In KB übernehmen (1)" }));
    expect(await review.findByText("✓ 1 Einheit in der Knowledge Base.")).toBeTruthy();
    expect(review.queryByText(commitFailedText(message))).toBeNull();
    expect(commits().map((request) => committedUnits(request).map((unit) => unit.id))).toEqual([["u1"], ["u1"]]);
  });
});

// A screen reader reads a result once: where the focus goes, or else from the live
// region, never both (a focused alert is read twice).
describe("a failed commit's result", () => {
  const failure = "bericht.pdf: " + commitFailedText("Sink nicht erreichbar");

  it("takes the focus and is not said as well", async () => {
    const commit = held(refusingFirst(answerText("Sink nicht erreichbar", 500)));
    const user = renderIngest(commit.route);
    await dropAndReview(aResult({ units: [aUnit("u1")] }));
    const said = everAnnounced();
    const review = panel("bericht.pdf");
    await user.click(review.getByRole("button", { name: "In KB übernehmen (1)" }));
    await waitFor(() => expect(commits()).toHaveLength(1));
    // The browsers take the focus off a control that is disabled; jsdom does not, and
    // blurs only what could have the focus, so the focus goes to the document this way.
    const name = review.getByText("bericht.pdf", { selector: "[tabindex='-1']" });
    name.focus();
    name.blur();
    commit.release();

    await waitFor(() => expect(document.activeElement?.textContent).toBe(commitFailedText("Sink nicht erreichbar")));
    expect(review.queryByRole("alert")).toBeNull();
    expect(review.queryByRole("status")).toBeNull();
    // What comes later is said; the failure, withdrawn before its time, never was.
    await user.click(review.getByRole("button", { name: "Aus Liste entfernen" }));
    await waitFor(() => expect(said()).toContain(removedText("bericht.pdf")));
    expect(said()).not.toContain(failure);
  });

  it("is said once when the user has moved on meanwhile, and leaves the focus where it is", async () => {
    const commit = held(refusingFirst(answerText("Sink nicht erreichbar", 500)));
    const user = renderIngest(commit.route);
    await dropAndReview(aResult({ units: [aUnit("u1")] }));
    const said = everAnnounced();
    await user.click(panel("bericht.pdf").getByRole("button", { name: "In KB übernehmen (1)" }));
    await waitFor(() => expect(commits()).toHaveLength(1));
    await user.click(row("bericht.pdf"));
    commit.release();

    await waitFor(() => expect(said().filter((text) => text === failure)).toHaveLength(1));
    expect(document.activeElement).toBe(row("bericht.pdf"));
    expect(panel("bericht.pdf").queryByRole("alert")).toBeNull();
  });
});

describe("a commit whose answer never came", () => {
  it.each<[string, () => Route, string[], string, string[]]>([
    [
      "none of its units in the knowledge base: offered again",
      () => answerJson([aUnit("x1")]),
      ["prüfen", "2 kB · 2 Einheiten"],
      "Die Übernahme ist nicht angekommen: keine der Einheiten ist in der KB. „In KB übernehmen“ sendet sie erneut.",
      ["Text u1", "Text u2"],
    ],
    [
      "all of them there, one by its text only: done",
      () => answerJson([aUnit("x1"), aUnit("u1"), aUnit("neue-id", { text: "  Text\n u2 " })]),
      ["in KB", "2 kB · 2 in KB"],
      "Die Übernahme war angekommen: alle 2 Einheiten sind in der KB.",
      [],
    ],
    [
      "one of them there: the other to commit",
      () => answerJson([aUnit("u2")]),
      ["prüfen", "2 kB · 1 Einheit"],
      "1 von 2 Einheiten sind schon in der KB und wurden aus der Prüfung genommen; die übrigen 1 kannst du übernehmen.",
      ["Text u1"],
    ],
  ])("is checked against the knowledge base, %s", async (_case, list, line, notice, left) => {
    const user = renderIngest(hangUp, { list: list() });
    await dropAndReview(aResult({ units: [aUnit("u1"), aUnit("u2")] }));
    await user.click(panel("bericht.pdf").getByRole("button", { name: "In KB übernehmen (2)" }));

    await waitFor(() => expect(rowLines()[0].slice(1)).toEqual(line));
    expect(panel("bericht.pdf").getByText(notice, { exact: false })).toBeTruthy();
    expect(panel("bericht.pdf").queryAllByRole("article")).toHaveLength(left.length);
    for (const text of left) expect(panel("bericht.pdf").getByText(text)).toBeTruthy();
    // Nothing was sent twice, and nothing shows "Fehler".
    expect(commits()).toHaveLength(1);
    expect(screen.queryByText("Fehler")).toBeNull();
  });

  it("stays unclear while the knowledge base cannot be read, and asks again on request", async () => {
    let listing = 0;
    const user = renderIngest(hangUp, {
      list: (request, response) => (listing++ === 0 ? answerText("", 503)(request, response) : answerJson([aUnit("u1")])(request, response)),
    });
    await dropAndReview(aResult({ units: [aUnit("u1")] }));
    await user.click(panel("bericht.pdf").getByRole("button", { name: "In KB übernehmen (1)" }));
    await panel("bericht.pdf").findByText("Ob die Übernahme angekommen ist, ließ sich nicht prüfen: KB laden fehlgeschlagen (HTTP 503)");
    expect(rowLines()[0][1]).toBe("Übernahme unklar");
    // No commit is offered before the knowledge base has told.
    expect(panel("bericht.pdf").queryByRole("button", { name: /In KB übernehmen/ })).toBeNull();

    await user.click(panel("bericht.pdf").getByRole("button", { name: "Erneut prüfen" }));
    await waitFor(() => expect(rowLines()[0][1]).toBe("in KB"));
    expect(lists()).toHaveLength(2);
    expect(commits()).toHaveLength(1);
  });
});

describe("the bulk commit", () => {
  it("appears from two qualifying files and commits them all at once", async () => {
    const commit = held(takeAllUnits);
    const user = renderIngest(commit.route);
    await dropAndReview(aResult({ units: [aUnit("a1"), aUnit("a2")] }), "a.pdf");
    expect(bulkButton()).toBeNull();
    await dropAndReview(aResult({ units: [aUnit("b1")] }), "b.pdf");
    expect(bulkButton()?.textContent).toBe("Alle 2 geprüften in KB übernehmen");
    await dropAndReview(aResult({ units: [aUnit("c1")] }), "c.pdf");
    expect(bulkButton()?.textContent).toBe("Alle 3 geprüften in KB übernehmen");

    // A file whose units are all discarded does not qualify.
    await user.click(row("c.pdf"));
    await user.click(panel("c.pdf").getByRole("button", { name: "Einheit verwerfen" }));
    expect(bulkButton()?.textContent).toBe("Alle 2 geprüften in KB übernehmen");

    await user.click(bulkButton()!);
    expect(rowLines().map(([name, status]) => [name, status])).toEqual([
      ["a.pdf", "übernehme…"],
      ["b.pdf", "übernehme…"],
      ["c.pdf", "prüfen"],
    ]);
    expect(bulkButton()).toBeNull();
    // The focus the button held is not dropped to the document.
    expect(document.activeElement).toBe(row("a.pdf"));
    await waitFor(() => expect(commits()).toHaveLength(2));
    const sent = commits().map((request) => committedUnits(request).map((unit) => unit.id));
    expect(sent.sort()).toEqual([["a1", "a2"], ["b1"]]);

    commit.release();
    await waitFor(() =>
      expect(rowLines()).toEqual([
        ["a.pdf", "in KB", "2 kB · 2 in KB"],
        ["b.pdf", "in KB", "2 kB · 1 in KB"],
        ["c.pdf", "prüfen", "2 kB · 0 Einheiten"],
      ]),
    );
  });

  it("leaves out the units marked as already in the knowledge base unless kept, and says how many", async () => {
    const commit = held(takeAllUnits);
    const user = renderIngest(commit.route);
    await dropAndReview(aResult({ units: [aUnit("a1"), aUnit("a2"), aUnit("a3")], duplicates: [aHint("a2"), aHint("a3")] }), "a.pdf");
    await dropAndReview(aResult({ units: [aUnit("b1"), aUnit("b2")], duplicates: [aHint("b2")] }), "b.pdf");
    // A file of nothing but duplicates is left to its own review.
    await dropAndReview(aResult({ units: [aUnit("c1")], duplicates: [aHint("c1")] }), "c.pdf");
    expect(bulkButton()?.textContent).toBe("Alle 2 geprüften in KB übernehmen");
    expect(screen.getByText("3 Einheiten bleiben draußen, die schon in der KB sind.")).toBeTruthy();

    // The user keeps one deliberately.
    await user.click(row("a.pdf"));
    const keep = within(panel("a.pdf").getByText("Text a3").closest("article")!).getByRole("button", { name: "Trotzdem übernehmen" });
    await user.click(keep);
    expect(keep.getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("2 Einheiten bleiben draußen, die schon in der KB sind.")).toBeTruthy();

    await user.click(bulkButton()!);
    await waitFor(() => expect(announced()).toContain("2 Dateien werden übernommen; 2 Einheiten bleiben draußen, da schon in der KB."));
    await waitFor(() => expect(commits()).toHaveLength(2));
    const sent = commits().map((request) => committedUnits(request).map((unit) => unit.id));
    expect(sent.sort()).toEqual([["a1", "a3"], ["b1"]]);
    commit.release();
    await waitFor(() => expect(rowLines().map(([name, status]) => [name, status])).toEqual([
      ["a.pdf", "in KB"],
      ["b.pdf", "in KB"],
      ["c.pdf", "prüfen"],
    ]));
    expect(panel("a.pdf").getByText("1 Einheit nicht übernommen, da schon in der KB.")).toBeTruthy();
    // The file's own button still sends what the user sees, duplicates included.
    await user.click(row("c.pdf"));
    await user.click(panel("c.pdf").getByRole("button", { name: "In KB übernehmen (1)" }));
    await waitFor(() => expect(commits()).toHaveLength(3));
  });
});

// Uncommitted review work outlives the program: it comes back for the same sign-in,
// and only for it, item by item as it was kept.
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { answerJson, answerText } from "@client/test-support/backend-server";
import { IngestProvider } from "./IngestProvider";
import { IngestView } from "./IngestView";
import { draftOf, draftsUnreadText, draftsUnsavedText, NEVER_SENT, NOT_FINISHED, type ReviewDraft } from "./review-drafts";
import { commitFailedText } from "./review-texts";
import { committedUnits, refusingFirst } from "@ui/test-support/ingest-backend";
import { dropFiles, ingestViewHarness, panel, row, rowLines } from "@ui/test-support/ingest-view";
import { aFile, aHint, anItem, aResult, aUnit } from "@ui/test-support/ingest-records";

const { renderIngest, commits, dropAndReview, backend, host, upload } = ingestViewHarness();

type DraftsFile = Record<string, Record<string, unknown>>;
const card = (text: string) => within(screen.getByText(text).closest("article")!);
const keyOf = (account: string) => "http://127.0.0.1:" + backend().port + " " + account;
// The file names and unit ids an account's drafts hold, in the order they were added.
const draftsIn = (drafts: DraftsFile, account: string) =>
  Object.values((drafts[keyOf(account)] ?? {}) as Record<string, ReviewDraft>)
    .sort((a, b) => a.addedAt - b.addedAt)
    .map((draft) => [draft.name, draft.units.map((unit) => unit.id)]);
const rowNames = () => rowLines().map(([name]) => name);
// A drafts file that holds `items` for the account, as an earlier run left it.
const draftsFileOf = (account: string, ...items: Parameters<typeof anItem>[0][]): DraftsFile => ({
  [keyOf(account)]: Object.fromEntries(
    items.map((changes, index) => {
      const item = anItem({ id: "f" + (index + 1) + "_1", addedAt: index + 1, ...changes });
      return [item.id, draftOf(item)];
    }),
  ),
});

describe("review drafts", () => {
  it("bring a reviewed file back with its discards, and commit exactly what is left", async () => {
    const drafts: DraftsFile = {};
    let user = renderIngest(undefined, { email: "anna@orvalen.de", drafts });
    await dropAndReview(aResult({ units: [aUnit("u1", { embedding: [0.5], tags: null }), aUnit("u2")] }));
    await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    await waitFor(() => expect(draftsIn(drafts, "anna@orvalen.de")).toEqual([["bericht.pdf", ["u1"]]]));
    cleanup();

    // Another account on the same backend sees nothing of it.
    renderIngest(undefined, { email: "ben@orvalen.de", drafts });
    await dropAndReview(aResult({ units: [aUnit("b1")] }), "notizen.txt");
    await waitFor(() => expect(draftsIn(drafts, "ben@orvalen.de")).toEqual([["notizen.txt", ["b1"]]]));
    expect(rowNames()).toEqual(["notizen.txt"]);
    cleanup();

    user = renderIngest(undefined, { email: "anna@orvalen.de", drafts });
    await waitFor(() => expect(row("bericht.pdf").textContent).toContain("prüfen"));
    expect(rowNames()).toEqual(["bericht.pdf"]);
    await user.click(row("bericht.pdf"));
    expect(panel("bericht.pdf").queryByText("Text u2")).toBeNull();
    await user.click(screen.getByRole("button", { name: "In KB übernehmen (1)" }));
    await waitFor(() => expect(commits()).toHaveLength(1));
    // As the backend sent it, its null member too.
    expect(committedUnits(commits()[0])).toEqual([aUnit("u1", { embedding: [0.5], tags: null })]);
    // Committed: nothing is kept any more.
    await waitFor(() => expect(drafts[keyOf("anna@orvalen.de")]).toBeUndefined());
  });

  it("store only the item that changed", async () => {
    const user = renderIngest();
    await dropAndReview(aResult({ units: [aUnit("a1")] }), "a.pdf");
    await dropAndReview(aResult({ units: [aUnit("b1"), aUnit("b2"), aUnit("b3")] }), "b.pdf");
    await waitFor(() => expect(draftsIn(host().drafts, "")).toHaveLength(2));
    const before = host().calls.length;

    await user.click(row("b.pdf"));
    await user.click(card("Text b2").getByRole("button", { name: "Einheit verwerfen" }));
    await user.click(card("Text b3").getByRole("button", { name: "Einheit verwerfen" }));
    await waitFor(() => expect(draftsIn(host().drafts, "")).toEqual([["a.pdf", ["a1"]], ["b.pdf", ["b1"]]]));
    const saves = host().calls.slice(before).filter((call) => call.command === "save_drafts");
    const sent = saves.flatMap((call) => (call.args.changes as { id: string }[]).map((change) => change.id));
    expect(new Set(sent)).toEqual(new Set([row("b.pdf").dataset.itemId]));
  });

  it("keep a review whose commit was refused, to be committed after a restart", async () => {
    const drafts: DraftsFile = {};
    let user = renderIngest(refusingFirst(answerText("", 503)), { email: "anna@orvalen.de", drafts });
    await dropAndReview(aResult({ units: [aUnit("u1"), aUnit("u2"), aUnit("u3")] }));
    await user.click(panel("bericht.pdf").getByRole("button", { name: "In KB übernehmen (3)" }));
    await panel("bericht.pdf").findByText(commitFailedText("Übernahme fehlgeschlagen (HTTP 503)"));

    // The review goes on after the failure, and what it changes is stored.
    await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    await waitFor(() => expect(draftsIn(drafts, "anna@orvalen.de")).toEqual([["bericht.pdf", ["u1", "u3"]]]));
    cleanup();

    user = renderIngest(undefined, { email: "anna@orvalen.de", drafts });
    await waitFor(() => expect(row("bericht.pdf").textContent).toContain("prüfen"));
    await user.click(panel("bericht.pdf").getByRole("button", { name: "In KB übernehmen (2)" }));
    expect(await panel("bericht.pdf").findByText("✓ 2 Einheiten in der Knowledge Base.")).toBeTruthy();
    expect(commits().map((request) => committedUnits(request).map((unit) => unit.id))).toEqual([
      ["u1", "u2", "u3"],
      ["u1", "u3"],
    ]);
    await waitFor(() => expect(drafts[keyOf("anna@orvalen.de")]).toBeUndefined());
  });

  it("bring files the program never got to send back as never sent, and the one under way as unfinished", async () => {
    const drafts: DraftsFile = {};
    renderIngest(undefined, { drafts });
    dropFiles(aFile("video.mp4", 2048), aFile("folien.pptx", 4096));
    await upload(0);
    await waitFor(() => expect(draftsIn(drafts, "")).toEqual([["video.mp4", []], ["folien.pptx", []]]));
    // The program ends while the backend still works on the first file.
    cleanup();

    const user = renderIngest(undefined, { drafts });
    await waitFor(() =>
      expect(rowLines()).toEqual([
        ["video.mp4", "unterbrochen", "2 kB"],
        ["folien.pptx", "nicht gesendet", "4 kB"],
      ]),
    );
    await user.click(row("video.mp4"));
    expect(screen.getByText(NOT_FINISHED)).toBeTruthy();
    await user.click(row("folien.pptx"));
    expect(screen.getByText(NEVER_SENT)).toBeTruthy();
    // Not sent again without the file, and not called a failure.
    expect(panel("folien.pptx").queryByRole("button", { name: "Erneut versuchen" })).toBeNull();
    expect(screen.queryByText("Fehler")).toBeNull();
  });

  it("ask the knowledge base about a commit whose answer the program did not live to see", async () => {
    const units = [aUnit("u1"), aUnit("u2")];
    const drafts = draftsFileOf("", { status: "committing", units });
    renderIngest(undefined, { drafts, list: answerJson([aUnit("alt"), ...units]) });

    await waitFor(() => expect(rowLines()).toEqual([["bericht.pdf", "in KB", "2 kB · 2 in KB"]]));
    expect(screen.getByText("Die Übernahme war angekommen: alle 2 Einheiten sind in der KB.")).toBeTruthy();
    expect(commits()).toHaveLength(0);
    await waitFor(() => expect(drafts[keyOf("")]).toBeUndefined());
  });

  it("check restored duplicate hints against the knowledge base and drop those whose unit is gone", async () => {
    const drafts = draftsFileOf("", {
      status: "ready",
      units: [aUnit("u1"), aUnit("u2"), aUnit("u3")],
      duplicates: [aHint("u1", 1, "Noch gespeichert"), aHint("u2", 1, "Längst gelöscht")],
      hintsAt: Date.UTC(2025, 4, 3, 12, 20),
    });
    renderIngest(undefined, { drafts, list: answerJson([aUnit("k1", { text: "Noch gespeichert" })]) });
    await waitFor(() => expect(row("bericht.pdf").textContent).toContain("prüfen"));
    await waitFor(() => expect(screen.getAllByText(/≈ bereits in KB/)).toHaveLength(1));
    expect(card("Text u1").getByText("≈ bereits in KB (100%)")).toBeTruthy();
    // Confirmed: removing them needs no question.
    expect(screen.queryByText(/nicht neu geprüft/)).toBeNull();
  });

  it("mark hints the knowledge base could not confirm with their time, and ask before removing by them", async () => {
    const hintsAt = Date.UTC(2025, 4, 3, 12, 20);
    const drafts = draftsFileOf("", {
      status: "ready",
      units: [aUnit("u1"), aUnit("u2")],
      duplicates: [aHint("u1", 1, "Vielleicht gelöscht")],
      hintsAt,
    });
    const user = renderIngest(undefined, { drafts, list: answerText("", 503) });
    await waitFor(() => expect(row("bericht.pdf").textContent).toContain("prüfen"));
    const review = panel("bericht.pdf");
    expect(await review.findByText(/Die Hinweise vom .*2025.* sind nicht neu geprüft/)).toBeTruthy();
    expect(card("Text u1").getByText("≈ bereits in KB (100%)").getAttribute("title")).toMatch(/\(Stand .*2025/);

    await user.click(review.getByRole("button", { name: "Duplikate entfernen" }));
    expect(review.getByText("1 Einheit trotzdem entfernen?")).toBeTruthy();
    expect(document.activeElement).toBe(review.getByRole("button", { name: "Behalten" }));
    await user.click(review.getByRole("button", { name: "Behalten" }));
    expect(review.getAllByRole("article")).toHaveLength(2);
    expect(document.activeElement).toBe(review.getByRole("button", { name: "Duplikate entfernen" }));

    await user.click(review.getByRole("button", { name: "Duplikate entfernen" }));
    await user.click(review.getByRole("button", { name: "Entfernen" }));
    expect(review.getAllByRole("article").map((article) => article.dataset.unitId)).toEqual(["u2"]);
  });

  it.each<[string, string, string]>([
    ["read", "load_drafts", draftsUnreadText("Datenordner gesperrt")],
    ["stored", "save_drafts", draftsUnsavedText("Datenordner gesperrt")],
  ])("say so in the view when they cannot be %s", async (_case, command, notice) => {
    renderIngest();
    host().failures.set(command, "Datenordner gesperrt");
    await dropAndReview(aResult({ units: [aUnit("u1")] }));
    await waitFor(() => expect(screen.getByText(notice)).toBeTruthy());
    // The review itself goes on.
    expect(row("bericht.pdf").textContent).toContain("prüfen");
  });

  it("keep trying to store what failed, and take the notice back once it is stored", async () => {
    renderIngest(undefined, { options: { drafts: { delayMs: 0, retryDelaysMs: [50] } } });
    host().failures.set("save_drafts", "Datenordner gesperrt");
    await dropAndReview(aResult({ units: [aUnit("u1"), aUnit("u2")] }));
    await screen.findByText(draftsUnsavedText("Datenordner gesperrt"));

    // Without any further change by the user.
    host().failures.delete("save_drafts");
    await waitFor(() => expect(screen.queryByText(draftsUnsavedText("Datenordner gesperrt"))).toBeNull());
    expect(draftsIn(host().drafts, "")).toEqual([["bericht.pdf", ["u1", "u2"]]]);
  });

  it("are neither asked for nor missed outside the desktop host", async () => {
    delete window.__ORVALEN_IPC__;
    render(
      <IngestProvider>
        <IngestView />
      </IngestProvider>,
    );
    dropFiles(aFile("bericht.pdf"));
    // Outside the host the upload goes to the default address and fails; by then a
    // failed read of the drafts would long have shown its notice.
    await waitFor(() => expect(row("bericht.pdf").textContent).toContain("Fehler"), { timeout: 5000 });
    expect(screen.queryByText(/Prüfungen/)).toBeNull();
  });
});

// Uncommitted review work outlives the view: it comes back for the same sign-in, and
// only for it.
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { answerText } from "@client/test-support/backend-server";
import { IngestView } from "./IngestView";
import { draftsUnreadText, draftsUnsavedText, UPLOAD_CUT_OFF } from "./review-drafts";
import { committedUnits, refusingFirst } from "./test-ingest-backend";
import { dropFiles, ingestViewHarness, panel, row, rowLines } from "./test-ingest-view";
import { aFile, aResult, aUnit } from "./test-records";

const { renderIngest, commits, dropAndReview, backend, host, upload } = ingestViewHarness();

const card = (text: string) => within(screen.getByText(text).closest("article")!);
const keyOf = (account: string) => "http://127.0.0.1:" + backend().port + " " + account;
// The file names and unit ids an account's drafts hold.
const draftsIn = (drafts: Record<string, unknown>, account: string) =>
  ((drafts[keyOf(account)] ?? []) as { name: string; units: { id: string }[] }[]).map((draft) => [
    draft.name,
    draft.units.map((unit) => unit.id),
  ]);
const rowNames = () => rowLines().map(([name]) => name);

describe("review drafts", () => {
  it("bring a reviewed file back with its discards, and commit exactly what is left", async () => {
    const drafts: Record<string, unknown> = {};
    let user = renderIngest(undefined, { email: "anna@orvalen.de", drafts });
    await dropAndReview(aResult({ units: [aUnit("u1", { embedding: [0.5] }), aUnit("u2")] }));
    await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    await waitFor(() => expect(draftsIn(drafts, "anna@orvalen.de")).toEqual([["bericht.pdf", ["u1"]]]));
    cleanup();

    // Another account on the same backend sees nothing of it. Its own file is stored
    // only once its drafts have been loaded, so by then anything restored is on screen.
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
    expect(committedUnits(commits()[0])).toEqual([aUnit("u1", { embedding: [0.5] })]);
    // Committed: nothing is kept any more.
    await waitFor(() => expect(drafts[keyOf("anna@orvalen.de")]).toBeUndefined());
  });

  it("keep a review whose commit was refused, to be committed on the next visit", async () => {
    const drafts: Record<string, unknown> = {};
    let user = renderIngest(refusingFirst(answerText("", 503)), { email: "anna@orvalen.de", drafts });
    await dropAndReview(aResult({ units: [aUnit("u1"), aUnit("u2"), aUnit("u3")] }));
    await user.click(panel("bericht.pdf").getByRole("button", { name: "In KB übernehmen (3)" }));
    await panel("bericht.pdf").findByRole("alert");

    // The review goes on after the failure, and what it changes is stored.
    await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    await waitFor(() => expect(draftsIn(drafts, "anna@orvalen.de")).toEqual([["bericht.pdf", ["u1", "u3"]]]));
    cleanup();

    user = renderIngest(undefined, { email: "anna@orvalen.de", drafts });
    await waitFor(() => expect(row("bericht.pdf").textContent).toContain("prüfen"));
    await user.click(row("bericht.pdf"));
    await user.click(panel("bericht.pdf").getByRole("button", { name: "In KB übernehmen (2)" }));
    expect(await panel("bericht.pdf").findByText("✓ 2 Einheiten in der Knowledge Base.")).toBeTruthy();
    expect(commits().map((request) => committedUnits(request).map((unit) => unit.id))).toEqual([
      ["u1", "u2", "u3"],
      ["u1", "u3"],
    ]);
    await waitFor(() => expect(drafts[keyOf("anna@orvalen.de")]).toBeUndefined());
  });

  it("bring a file whose processing the user walked away from back as Fehler", async () => {
    const drafts: Record<string, unknown> = {};
    renderIngest(undefined, { drafts });
    dropFiles(aFile("video.mp4", 2048));
    await upload(0);
    await waitFor(() => expect(draftsIn(drafts, "")).toEqual([["video.mp4", []]]));
    // To another view while the backend still works on the file.
    cleanup();

    const user = renderIngest(undefined, { drafts });
    await waitFor(() => expect(row("video.mp4").textContent).toContain("Fehler"));
    await user.click(row("video.mp4"));
    expect(panel("video.mp4").getByRole("alert").textContent).toBe(UPLOAD_CUT_OFF);
  });

  it.each<[string, string, string]>([
    ["read", "load_drafts", draftsUnreadText("Datenordner gesperrt")],
    ["stored", "save_drafts", draftsUnsavedText("Datenordner gesperrt")],
  ])("say so in the view when they cannot be %s", async (_case, command, notice) => {
    renderIngest();
    host().failures.set(command, "Datenordner gesperrt");
    await dropAndReview(aResult({ units: [aUnit("u1")] }));
    await waitFor(() => expect(screen.getByRole("status").textContent).toBe(notice));
    // The review itself goes on.
    expect(row("bericht.pdf").textContent).toContain("prüfen");
  });

  it("are neither asked for nor missed outside the desktop host", async () => {
    delete window.__ORVALEN_IPC__;
    render(<IngestView />);
    dropFiles(aFile("bericht.pdf"));
    // Outside the host the upload goes to the default address and fails; by then a
    // failed read of the drafts would long have shown its notice.
    await waitFor(() => expect(row("bericht.pdf").textContent).toContain("Fehler"), { timeout: 5000 });
    expect(screen.queryByText(/Prüfungen/)).toBeNull();
  });

  it("take the notice back once the drafts are stored again", async () => {
    const user = renderIngest();
    host().failures.set("save_drafts", "Datenordner gesperrt");
    await dropAndReview(aResult({ units: [aUnit("u1"), aUnit("u2")] }));
    await screen.findByText(draftsUnsavedText("Datenordner gesperrt"));

    host().failures.delete("save_drafts");
    await user.click(row("bericht.pdf"));
    await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    await waitFor(() => expect(screen.queryByText(draftsUnsavedText("Datenordner gesperrt"))).toBeNull());
  });
});

// Uncommitted review work outlives the view: it comes back for the same sign-in, and
// only for it.
import { cleanup, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { committedUnits } from "./test-ingest-backend";
import { ingestViewHarness, panel, row } from "./test-ingest-view";
import { aResult, aUnit } from "./test-records";

const { renderIngest, commits, dropAndReview, backend } = ingestViewHarness();

const card = (text: string) => within(screen.getByText(text).closest("article")!);

describe("review drafts", () => {
  it("bring a reviewed file back with its discards, and commit exactly what is left", async () => {
    const drafts: Record<string, unknown> = {};
    let user = renderIngest(undefined, { email: "anna@orvalen.de", drafts });
    await dropAndReview(aResult({ units: [aUnit("u1", { embedding: [0.5] }), aUnit("u2")] }));
    await user.click(card("Text u2").getByRole("button", { name: "Einheit verwerfen" }));
    const key = "http://127.0.0.1:" + backend().port + " anna@orvalen.de";
    await waitFor(() => expect((drafts[key] as { units: unknown[] }[] | undefined)?.[0].units).toHaveLength(1));
    cleanup();

    // Another account on the same backend sees nothing.
    renderIngest(undefined, { email: "ben@orvalen.de", drafts });
    expect(await screen.findByText("Noch nichts eingespielt.")).toBeTruthy();
    cleanup();

    user = renderIngest(undefined, { email: "anna@orvalen.de", drafts });
    await waitFor(() => expect(row("bericht.pdf").textContent).toContain("prüfen"));
    await user.click(row("bericht.pdf"));
    expect(panel("bericht.pdf").queryByText("Text u2")).toBeNull();
    await user.click(screen.getByRole("button", { name: "In KB übernehmen (1)" }));
    await waitFor(() => expect(commits()).toHaveLength(1));
    expect(committedUnits(commits()[0])).toEqual([aUnit("u1", { embedding: [0.5] })]);
    // Committed: nothing is kept any more.
    await waitFor(() => expect(drafts[key]).toBeUndefined());
  });
});

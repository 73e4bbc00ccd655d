import { describe, expect, it } from "vitest";
import type { IngestItem, IngestStatus } from "./ingest-item";
import { ClientFailure } from "@client/backend";
import {
  bulkCommitItems,
  bulkUnits,
  canCommit,
  commitFailedChanges,
  committedChanges,
  committingChanges,
  failedChanges,
  firstQueued,
  progressChanges,
  readyChanges,
  removeItem,
  updateItem,
  withoutUnit,
  withUnitEdit,
  type ItemChanges,
} from "./queue";
import { draftOf } from "./review-drafts";
import { aHint, anItem, aResult, aUnit } from "@ui/test-support/ingest-records";

const item = (id: string, status: IngestStatus = "queued", changes: Partial<IngestItem> = {}) =>
  anItem({ id, status, ...changes });
const ids = (items: readonly IngestItem[]) => items.map((entry) => entry.id);

describe("updateItem", () => {
  const list = [item("f1_1"), item("f2_1", "processing", { progress: "Seite 1" }), item("f3_1")];

  it("merges only the named fields into the item found by id, in place", () => {
    const next = updateItem(list, "f2_1", { status: "ready", pages: 4 });
    expect(ids(next)).toEqual(["f1_1", "f2_1", "f3_1"]);
    expect(next[1]).toEqual({ ...list[1], status: "ready", pages: 4 });
    expect(next[0]).toBe(list[0]);
    expect(list[1].status).toBe("processing");
  });

  it("works out changes from the item's current state", () => {
    const next = updateItem(list, "f2_1", (current) => ({ progress: current.progress + " von 3" }));
    expect(next[1].progress).toBe("Seite 1 von 3");
  });

  it("drops an update for a removed item and hands back the same list", () => {
    const shortened = removeItem(list, "f2_1");
    expect(updateItem(shortened, "f2_1", { status: "ready" })).toBe(shortened);
    expect(ids(shortened)).toEqual(["f1_1", "f3_1"]);
  });
});

describe("firstQueued", () => {
  it.each<[string, IngestStatus[], string | undefined]>([
    ["the first queued in list order", ["ready", "queued", "queued"], "f2_1"],
    ["none while nothing waits", ["processing", "error", "committed"], undefined],
    ["none in an empty list", [], undefined],
  ])("%s", (_case, statuses, expected) => {
    const list = statuses.map((status, index) => item("f" + (index + 1) + "_1", status));
    expect(firstQueued(list)?.id).toBe(expected);
  });
});

describe("commit qualification", () => {
  const units = [aUnit("u1")];
  it.each<[IngestStatus, number, boolean]>([
    ["ready", 1, true],
    ["ready", 0, false],
    ["queued", 1, false],
    ["processing", 1, false],
    ["committing", 1, false],
    ["committed", 1, false],
    ["error", 1, false],
  ])("%s with %i unit(s): %s", (status, count, expected) => {
    expect(canCommit(item("f1_1", status, { units: units.slice(0, count) }))).toBe(expected);
  });

  it("takes the qualifying items in list order", () => {
    const list = [
      item("f1_1", "ready", { units }),
      item("f2_1", "ready", { units: [] }),
      item("f3_1", "committing", { units }),
      item("f4_1", "ready", { units }),
    ];
    expect(ids(bulkCommitItems(list))).toEqual(["f1_1", "f4_1"]);
  });

  it("takes for the bulk commit what is not marked as already in the knowledge base, unless kept", () => {
    const reviewed = (kept: string[]) =>
      item("f1_1", "ready", {
        units: [aUnit("u1"), aUnit("u2"), aUnit("u3")],
        duplicates: [aHint("u2"), aHint("u3"), aHint("gone")],
        kept,
      });
    expect(bulkUnits(reviewed([])).map((unit) => unit.id)).toEqual(["u1"]);
    expect(bulkUnits(reviewed(["u3"])).map((unit) => unit.id)).toEqual(["u1", "u3"]);
    // An item of nothing but duplicates is left to its own review.
    const allDuplicates = item("f2_1", "ready", { units: [aUnit("d1")], duplicates: [aHint("d1")], kept: [] });
    expect(ids(bulkCommitItems([reviewed([]), allDuplicates]))).toEqual(["f1_1"]);
  });
});

describe("changes from the backend's answers", () => {
  it.each<[string, Record<string, unknown>, string | undefined]>([
    ["a label", { type: "progress", label: "Seite 2/5" }, "Seite 2/5"],
    ["no label", { type: "progress" }, undefined],
    ["an empty label", { type: "progress", label: "" }, undefined],
    ["a label that is no text", { type: "progress", label: 3 }, undefined],
  ])("progress with %s", (_case, event, expected) => {
    const changes = progressChanges(event);
    expect(changes).toHaveProperty("progress");
    expect(changes.progress).toBe(expected);
  });

  it("takes the result's units, hints and counts and clears the progress", () => {
    const result = aResult({ units: [aUnit("u1")], duplicates: [aHint("u1")], pages: 4, rejected_verbatim: 2 });
    expect(readyChanges(result, 1718000000000)).toEqual({
      status: "ready",
      units: [aUnit("u1")],
      duplicates: [aHint("u1")],
      pages: 4,
      rejected: 2,
      progress: undefined,
      sent: undefined,
      leftOut: "",
      kept: [],
      hintsAt: 1718000000000,
      hintsUnconfirmed: false,
    });
  });

  it("takes the commit's count", () => {
    expect(committedChanges({ added: 5 })).toEqual({ status: "committed", added: 5, notice: undefined });
  });

  it.each<[string, unknown, string]>([
    ["a message text", "Verarbeitung fehlgeschlagen (HTTP 500)", "Verarbeitung fehlgeschlagen (HTTP 500)"],
    ["an error", new TypeError("fetch failed"), "fetch failed"],
    ["an empty text", "", "Fehler"],
    ["no message at all", undefined, "Fehler"],
  ])("a failure with %s", (_case, reason, expected) => {
    expect(failedChanges(reason)).toMatchObject({ status: "error", error: expected });
  });

  it("a stop by the user, which is no failure", () => {
    expect(failedChanges(new ClientFailure("cancelled", "Abgebrochen."))).toEqual({
      status: "cancelled",
      error: undefined,
      progress: undefined,
      sent: undefined,
    });
  });
});

describe("the end of a commit", () => {
  const edited = aUnit("u1", { text: "Geändert" });
  // Reviewed, edited, and a commit on its way that failed once before.
  const sent = updateItem(
    [item("f1_1", "ready", { units: [edited, aUnit("u2")], duplicates: [aHint("u2")], error: "Sink nicht erreichbar" })],
    "f1_1",
    committingChanges,
  );

  const failure = (kind: "http-status" | "unreachable" | "broke-off" | "bad-answer" | "not-signed-in", text: string) =>
    new ClientFailure(kind, text);

  it.each<[string, ItemChanges, Partial<IngestItem>, boolean, string | undefined]>([
    ["sending", {}, { status: "committing", error: undefined }, false, "committing"],
    ["taken over", committedChanges({ added: 2 }), { status: "committed", added: 2 }, false, undefined],
    [
      "refused with a text",
      commitFailedChanges(failure("http-status", "Übernahme fehlgeschlagen (HTTP 503)")),
      { status: "ready", error: "Übernahme fehlgeschlagen (HTTP 503)" },
      true,
      "ready",
    ],
    ["refused without a text", commitFailedChanges(undefined), { status: "ready", error: "Übernahme fehlgeschlagen." }, true, "ready"],
    ["never sent (no token)", commitFailedChanges(failure("not-signed-in", "Nicht angemeldet")), { status: "ready" }, true, "ready"],
    ["without an answer", commitFailedChanges(failure("unreachable", "nicht erreichbar")), { status: "unclear" }, false, "committing"],
    ["with an answer broken off", commitFailedChanges(failure("broke-off", "abgebrochen")), { status: "unclear" }, false, "committing"],
    ["with an answer of the wrong shape", commitFailedChanges(failure("bad-answer", "unerwartet")), { status: "unclear" }, false, "committing"],
  ])("%s: the status, whether it can be sent again, and the draft kept", (_case, end, expected, again, kept) => {
    const reviewed = { units: [edited, aUnit("u2")], duplicates: [aHint("u2")] };
    const [ended] = updateItem(sent, "f1_1", end);
    expect(ended).toMatchObject({ ...expected, ...reviewed });
    expect(canCommit(ended)).toBe(again);
    const draft = draftOf(ended);
    expect(draft && { state: draft.state, units: draft.units, duplicates: draft.duplicates }).toEqual(
      kept === undefined ? undefined : { state: kept, ...reviewed },
    );
  });
});

describe("unit changes", () => {
  const reviewed = item("f1_1", "ready", {
    units: [aUnit("u1"), aUnit("u2", { question: "Wie?", tags: ["a"] }), aUnit("u3")],
    duplicates: [aHint("u2")],
  });

  it("discards one unit and leaves the hints alone", () => {
    const changes = withoutUnit("u2")({ ...reviewed, kept: ["u2"] });
    expect(changes).toEqual({ units: [aUnit("u1"), aUnit("u3")], kept: [] });
  });

  it("merges text and question into one unit, keeping its other members", () => {
    const changes = withUnitEdit("u2", { text: "neu", question: null })(reviewed);
    expect(changes.units).toEqual([aUnit("u1"), aUnit("u2", { text: "neu", question: null, tags: ["a"] }), aUnit("u3")]);
    expect(changes.units![0]).toBe(reviewed.units[0]);
  });
});

import { describe, expect, it } from "vitest";
import { ClientFailure, type KnowledgeUnit, type UnitListing } from "@client/backend";
import { INITIAL_KB_STATE, isSearching, kbReducer, type KbAction, type KbState } from "./kb-state";

const unit = (id: string): KnowledgeUnit => ({ id, kind: "fakt", text: "Text " + id, question: null });
const units = (...ids: string[]) => ids.map(unit);
const listing = (state: UnitListing["state"], ids: string[], failure?: ClientFailure): UnitListing => ({
  units: units(...ids),
  leftOut: "",
  state,
  failure,
});
const SERVER_ERROR = new ClientFailure("http-status", "KB laden fehlgeschlagen (HTTP 500)", 500);
const REFUSED = new ClientFailure("token-refused", "KB laden fehlgeschlagen (HTTP 401)", 401);

const run = (actions: KbAction[], from: KbState = INITIAL_KB_STATE) => actions.reduce(kbReducer, from);
const shownIds = (state: KbState) => state.units.map((shown) => shown.id);

// A first load that showed the units a and b completely, as load 1.
const LOADED = run([
  { type: "loadStarted", id: 1 },
  { type: "listed", id: 1, listing: listing("complete", ["a", "b"]) },
]);

describe("loads", () => {
  it.each<[string, KbAction[], string[], Partial<KbState>]>([
    [
      "a first load shows each page as it comes",
      [{ type: "loadStarted", id: 1 }, { type: "listed", id: 1, listing: listing("loading", ["a"]) }],
      ["a"],
      { listing: { state: "loading", leftOut: "", failure: undefined }, load: { id: 1, progressive: true, loaded: 1 } },
    ],
    [
      "a page of a load that was superseded changes nothing",
      [{ type: "loadStarted", id: 1 }, { type: "loadStarted", id: 2 }, { type: "listed", id: 1, listing: listing("complete", ["x"]) }],
      [],
      { load: { id: 2, progressive: true, loaded: 0 } },
    ],
    [
      "a first load failing at its first page says why and shows no list",
      [{ type: "loadStarted", id: 1 }, { type: "listed", id: 1, listing: listing("failed", [], SERVER_ERROR) }],
      [],
      { error: "KB laden fehlgeschlagen (HTTP 500)", load: undefined },
    ],
    [
      "a first load failing later keeps its pages, leaving the notice to the listing",
      [{ type: "loadStarted", id: 1 }, { type: "listed", id: 1, listing: listing("failed", ["a"], SERVER_ERROR) }],
      ["a"],
      { error: undefined, listing: { state: "failed", leftOut: "", failure: SERVER_ERROR } },
    ],
    [
      "a refused token needs a new sign-in, not an error",
      [{ type: "loadStarted", id: 1 }, { type: "listed", id: 1, listing: listing("failed", [], REFUSED) }],
      [],
      { error: undefined, signInNeeded: "token-refused" },
    ],
  ])("%s", (_case, actions, ids, expected) => {
    const state = run(actions);
    expect(shownIds(state)).toEqual(ids);
    expect(state).toMatchObject(expected);
  });

  it.each<[string, UnitListing, string[], Partial<KbState>]>([
    ["completes: its list replaces the previous", listing("complete", ["c"]), ["c"], { error: undefined }],
    ["is repeated by the backend: its list replaces the previous", listing("repeated", ["c"]), ["c"], {}],
    ["fails part-way: the previous list stays", listing("failed", ["c"], SERVER_ERROR), ["a", "b"], { error: "KB laden fehlgeschlagen (HTTP 500)" }],
    ["is refused: the previous list stays", listing("failed", [], REFUSED), ["a", "b"], { signInNeeded: "token-refused" }],
  ])("a reload that %s", (_case, end, ids, expected) => {
    const reloading = run([{ type: "loadStarted", id: 2 }, { type: "listed", id: 2, listing: listing("loading", ["c"]) }], LOADED);
    expect(shownIds(reloading)).toEqual(["a", "b"]);
    expect(reloading.load).toEqual({ id: 2, progressive: false, loaded: 1 });

    const state = kbReducer(reloading, { type: "listed", id: 2, listing: end });
    expect(shownIds(state)).toEqual(ids);
    expect(state).toMatchObject({ load: undefined, ...expected });
  });

  it("marks a first load that a failed reload superseded as no longer loading", () => {
    const state = run([
      { type: "loadStarted", id: 1 },
      { type: "listed", id: 1, listing: listing("loading", ["a"]) },
      { type: "loadStarted", id: 2 },
      { type: "listed", id: 2, listing: listing("failed", [], SERVER_ERROR) },
    ]);
    expect(shownIds(state)).toEqual(["a"]);
    expect(state.listing.state).toBe("failed");
  });

  it("clears the error and the refusal when the next load starts", () => {
    const failed = run([{ type: "failed", reason: SERVER_ERROR, fallback: "Fehler" }, { type: "failed", reason: REFUSED, fallback: "Fehler" }], LOADED);
    expect(failed).toMatchObject({ error: "KB laden fehlgeschlagen (HTTP 500)", signInNeeded: "token-refused" });
    expect(kbReducer(failed, { type: "loadStarted", id: 2 })).toMatchObject({ error: undefined, signInNeeded: undefined });
  });
});

describe("search", () => {
  const found = (...ids: string[]) => ({ items: ids.map((id) => ({ unit: unit(id), score: 0.5 })), leftOut: "" });
  const hitIds = (state: KbState) => state.search.hits.map((hit) => hit.unit.id);

  it.each<[string, KbAction[], string[], boolean]>([
    ["waiting for the pause counts as searching", [{ type: "searchWaiting" }], [], true],
    ["the latest call's answer is applied", [{ type: "searchSent", call: 1 }, { type: "hitsArrived", call: 1, found: found("a") }], ["a"], false],
    [
      "an older call's answer arriving late is dropped",
      [{ type: "searchSent", call: 1 }, { type: "searchSent", call: 2 }, { type: "hitsArrived", call: 2, found: found("b") }, { type: "hitsArrived", call: 1, found: found("a") }],
      ["b"],
      false,
    ],
    [
      "emptying the field drops a running call's answer",
      [{ type: "searchSent", call: 1 }, { type: "hitsArrived", call: 1, found: found("a") }, { type: "searchSent", call: 2 }, { type: "searchCleared" }, { type: "hitsArrived", call: 2, found: found("b") }],
      [],
      false,
    ],
    ["leaving the mode cancels the waiting search only", [{ type: "searchSent", call: 1 }, { type: "searchWaiting" }, { type: "searchCancelled" }], [], true],
  ])("%s", (_case, actions, ids, searching) => {
    const state = run(actions, LOADED);
    expect([hitIds(state), isSearching(state)]).toEqual([ids, searching]);
  });

  it("shows a failed search of the latest call only", () => {
    const state = run([
      { type: "searchSent", call: 1 },
      { type: "searchSent", call: 2 },
      { type: "searchFailed", call: 1, reason: new ClientFailure("http-status", "alt") },
    ], LOADED);
    expect(state.error).toBeUndefined();
    expect(kbReducer(state, { type: "searchFailed", call: 2, reason: new ClientFailure("http-status", "") }).error).toBe("Suche fehlgeschlagen");
  });
});

describe("cards", () => {
  it("narrows to a card's tag in mode text, from either mode", () => {
    const state = run([{ type: "modeChosen", mode: "semantic" }, { type: "cardTagChosen", tag: "vertrieb" }], LOADED);
    expect(state).toMatchObject({ mode: "text", selectedTag: "vertrieb" });
  });

  it("removes a deleted unit from the list and the hits, and ends its confirmation", () => {
    const state = run([
      { type: "searchSent", call: 1 },
      { type: "hitsArrived", call: 1, found: { items: [{ unit: unit("a"), score: 0.9 }], leftOut: "" } },
      { type: "deleteAsked", id: "a" },
      { type: "unitDeleted", id: "a" },
    ], LOADED);
    expect([shownIds(state), state.search.hits, state.confirming]).toEqual([["b"], [], undefined]);
  });

  it("keeps the same state when a card reports the edit mode it is already in", () => {
    const editing = kbReducer(LOADED, { type: "editingChanged", id: "a", editing: true });
    expect(kbReducer(editing, { type: "editingChanged", id: "a", editing: true })).toBe(editing);
    expect(kbReducer(editing, { type: "editingChanged", id: "a", editing: false }).editing).toEqual(new Set());
  });
});

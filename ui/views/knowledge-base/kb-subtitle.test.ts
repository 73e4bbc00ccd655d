import { describe, expect, it } from "vitest";
import { kbSubtitle, listingExtent, type SubtitleFacts } from "./kb-subtitle";

const facts = (changes: Partial<SubtitleFacts>): SubtitleFacts => ({
  loading: false,
  extent: "all",
  mode: "text",
  searching: false,
  query: "",
  loadedCount: 120,
  narrowedCount: 120,
  hitCount: 0,
  ...changes,
});

describe("kbSubtitle", () => {
  it.each<[string, Partial<SubtitleFacts>, string]>([
    ["loading, in text mode", { loading: true, query: "abc" }, "lädt…"],
    ["loading, in semantic mode while searching", { loading: true, mode: "semantic", searching: true }, "lädt…"],
    ["text: nothing typed", {}, "120 Wissens-Einheiten"],
    ["text: a query", { query: "abc", narrowedCount: 7 }, "7 von 120 Wissens-Einheiten"],
    ["text: a field of blanks", { query: "  " }, "120 von 120 Wissens-Einheiten"],
    ["text: a tag alone", { narrowedCount: 5 }, "5 Wissens-Einheiten"],
    ["text: an empty base", { loadedCount: 0, narrowedCount: 0 }, "0 Wissens-Einheiten"],
    ["semantic: searching", { mode: "semantic", query: "abc", searching: true, hitCount: 4 }, "suche…"],
    ["semantic: hits", { mode: "semantic", query: "abc", hitCount: 4 }, "4 Treffer (nach Bedeutung)"],
    ["semantic: one hit", { mode: "semantic", query: "abc", hitCount: 1 }, "1 Treffer (nach Bedeutung)"],
    ["semantic: no query", { mode: "semantic", query: " ", hitCount: 4 }, "120 Wissens-Einheiten"],
    ["text, pages still arriving", { extent: "so far" }, "bisher 120 Wissens-Einheiten"],
    ["text, a query while pages arrive", { extent: "so far", query: "abc", narrowedCount: 7 }, "7 von bisher 120 Wissens-Einheiten"],
    ["text, stopped short", { extent: "loaded" }, "120 geladene Wissens-Einheiten"],
    ["text, a query after stopping short", { extent: "loaded", query: "a", narrowedCount: 1 }, "1 von 120 geladenen Wissens-Einheiten"],
    ["text, one unit loaded before stopping", { extent: "loaded", loadedCount: 1, narrowedCount: 1 }, "1 geladene Wissens-Einheit"],
    ["text, stopped before the first unit", { extent: "loaded", loadedCount: 0, narrowedCount: 0 }, "nicht geladen"],
    ["semantic: no query, stopped short", { extent: "loaded", mode: "semantic" }, "120 geladene Wissens-Einheiten"],
  ])("%s", (_case, changes, expected) => {
    expect(kbSubtitle(facts(changes))).toBe(expected);
  });
});

describe("listingExtent", () => {
  it.each([
    ["none", "all"],
    ["loading", "so far"],
    ["complete", "all"],
    ["failed", "loaded"],
    ["repeated", "loaded"],
  ] as const)("%s is %s", (state, extent) => {
    expect(listingExtent(state)).toBe(extent);
  });
});

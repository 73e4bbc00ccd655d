import { describe, expect, it } from "vitest";
import { kbSubtitle, type SubtitleFacts } from "./kb-subtitle";

const facts = (changes: Partial<SubtitleFacts>): SubtitleFacts => ({
  loading: false,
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
  ])("%s", (_case, changes, expected) => {
    expect(kbSubtitle(facts(changes))).toBe(expected);
  });
});

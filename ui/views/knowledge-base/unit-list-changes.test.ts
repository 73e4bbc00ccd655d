import { describe, expect, it } from "vitest";
import type { KnowledgeUnit, SearchHit } from "@client/backend";
import { hitsWithEdit, hitsWithout, unitsWithEdit, unitsWithout } from "./unit-list-changes";

const A: KnowledgeUnit = { id: "a", kind: "fakt", text: "alt", question: "Frage?", tags: ["x"], extra: 1 };
const B: KnowledgeUnit = { id: "b", kind: "regel", text: "bleibt", question: null };
const HITS: SearchHit[] = [
  { unit: B, score: 0.9 },
  { unit: A, score: 0.4 },
];

describe("an edit stored by the backend", () => {
  it.each<[string, Partial<KnowledgeUnit>, KnowledgeUnit]>([
    ["replaces the members it answers with", { text: "neu", question: null }, { ...A, text: "neu", question: null }],
    ["leaves the members it lacks", { text: "neu" }, { ...A, text: "neu" }],
    ["takes members the unit did not have", { updated_at: "heute" }, { ...A, updated_at: "heute" }],
  ])("%s, in the list and in the hits", (_case, stored, expected) => {
    expect(unitsWithEdit([A, B], "a", stored)).toEqual([expected, B]);
    expect(hitsWithEdit(HITS, "a", stored)).toEqual([HITS[0], { unit: expected, score: 0.4 }]);
  });

  it("changes nothing for an id that is not there, and leaves the inputs as they were", () => {
    expect(unitsWithEdit([A, B], "c", { text: "neu" })).toEqual([A, B]);
    expect(hitsWithEdit(HITS, "c", { text: "neu" })).toEqual(HITS);
    expect(A.text).toBe("alt");
  });
});

describe("a deletion", () => {
  it.each([
    ["a", ["b"], ["b"]],
    ["b", ["a"], ["a"]],
    ["c", ["a", "b"], ["b", "a"]],
  ])("of %s leaves %j in the list and %j in the hits", (id, listed, hit) => {
    expect(unitsWithout([A, B], id).map((u) => u.id)).toEqual(listed);
    expect(hitsWithout(HITS, id).map((h) => h.unit.id)).toEqual(hit);
  });
});

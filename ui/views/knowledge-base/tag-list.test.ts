import { describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { tagList, tagOffer, type TagCount } from "./tag-list";

const tagged = (...tags: string[]): KnowledgeUnit => ({ id: tags.join(), kind: "fakt", text: "", question: null, tags });
const untagged: KnowledgeUnit = { id: "x", kind: "fakt", text: "", question: null };

describe("tagList", () => {
  it.each<[string, KnowledgeUnit[], [string, number][]]>([
    ["no units", [], []],
    ["units without tags", [untagged, tagged()], []],
    [
      "most frequent first, equal counts in the order first met",
      [tagged("a", "b"), tagged("b", "c"), tagged("a", "b"), tagged("c", "b"), tagged("a", "b", "c")],
      [["b", 5], ["a", 3], ["c", 3]],
    ],
    ["a tag twice in one unit counts twice", [tagged("x", "y"), tagged("y", "y")], [["y", 3], ["x", 1]]],
    ["tags differing in case are different tags", [tagged("KI", "ki", "ki")], [["ki", 2], ["KI", 1]]],
  ])("%s", (_case, units, expected) => {
    expect(tagList(units).map(({ tag, count }) => [tag, count])).toEqual(expected);
  });

  it("lists all of 30 tags, ties in the order met", () => {
    const thirty = Array.from({ length: 30 }, (_, i) => "t" + i);
    // t29 appears twice, so it leads; the rest keep their order.
    const list = tagList([tagged(...thirty), tagged("t29")]);
    expect(list).toHaveLength(30);
    expect(list[0]).toEqual({ tag: "t29", count: 2 });
    expect(list.slice(1).map((entry) => entry.tag)).toEqual(thirty.slice(0, 29));
  });
});

describe("tagOffer", () => {
  const thirty: TagCount[] = Array.from({ length: 30 }, (_, i) => ({ tag: "t" + i, count: 30 - i }));
  const names = (tags: TagCount[]) => tags.map(({ tag }) => tag);
  const first = (count: number) => names(thirty.slice(0, count));

  it.each<[string, TagCount[], string | undefined, string[], string[]]>([
    ["few tags", thirty.slice(0, 3), undefined, first(3), []],
    ["24 chips and the rest", thirty, undefined, first(24), names(thirty.slice(24))],
    ["a selected chip among the 24", thirty, "t3", first(24), names(thirty.slice(24))],
    ["a selected tag of the rest joins the chips", thirty, "t27", [...first(24), "t27"], ["t24", "t25", "t26", "t28", "t29"]],
    ["a selected tag no unit has", thirty, "weg", first(24), names(thirty.slice(24))],
  ])("%s", (_case, tags, selected, chips, rest) => {
    const offer = tagOffer(tags, selected);
    expect([names(offer.chips), names(offer.rest)]).toEqual([chips, rest]);
  });
});

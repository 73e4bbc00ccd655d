import fc from "fast-check";
import { describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { narrowUnits } from "./narrow-units";

const unit = (id: string, members: Partial<KnowledgeUnit> = {}): KnowledgeUnit => ({
  id,
  kind: "fakt",
  text: "",
  question: null,
  ...members,
});

const UNITS: KnowledgeUnit[] = [
  unit("follow-up", { text: "Nach drei Tagen nachfassen.", tags: ["vertrieb", "email"] }),
  unit("team", { text: "Ein Team wächst mit Routinen.", question: "Wie baue ich ÜBER Monate ein Team auf?", tags: ["team"] }),
  unit("street", { text: "Die Straße ist gesperrt.", tags: ["vertrieb"] }),
  unit("from-file", { text: "Nichts Besonderes.", source: { source_name: "Einwand-Training.PDF" } }),
  unit("no-tags", { text: "Äpfel und Birnen." }),
  unit("twice", { text: "doppelt", tags: ["email", "email"] }),
];

const ids = (units: readonly KnowledgeUnit[]) => units.map((u) => u.id);

describe("narrowUnits", () => {
  it.each<[string, string, string | undefined, string[]]>([
    ["nothing to narrow by", "", undefined, ["follow-up", "team", "street", "from-file", "no-tags", "twice"]],
    ["a field of blanks", "   ", undefined, ["follow-up", "team", "street", "from-file", "no-tags", "twice"]],
    ["capitals find small letters in the text", "NACHFASSEN", undefined, ["follow-up"]],
    ["blanks around the query are dropped", "  nachfassen ", undefined, ["follow-up"]],
    ["the question is searched", "monate", undefined, ["team"]],
    ["Ü finds ü", "WÄCHST", undefined, ["team"]],
    ["ü finds Ü", "über", undefined, ["team"]],
    ["Ä at the start", "äpfel", undefined, ["no-tags"]],
    ["ß is matched as typed", "straße", undefined, ["street"]],
    ["capital ẞ finds ß", "STRAẞE", undefined, ["street"]],
    ["ss is not ß", "strasse", undefined, []],
    ["only the source file name matches", "einwand-training.pdf", undefined, ["from-file"]],
    ["a tag alone", "", "vertrieb", ["follow-up", "street"]],
    ["a tag listed twice in a unit", "", "email", ["follow-up", "twice"]],
    ["tag first, then text", "gesperrt", "vertrieb", ["street"]],
    ["text that no unit of the tag holds", "routinen", "vertrieb", []],
    ["tags match exactly, not by part or case", "", "Vertrieb", []],
    ["a tag nobody carries", "", "weg", []],
    ["no match at all", "xyz", undefined, []],
  ])("%s", (_case, query, tag, expected) => {
    expect(ids(narrowUnits(UNITS, query, tag))).toEqual(expected);
  });

  it("finds a query only within one field, never across two or across two units", () => {
    const list = [unit("a", { text: "ende", question: "anfang", source: { source_name: "teil.pdf" } }), unit("b", { text: "fang" })];
    expect(ids(narrowUnits(list, "endeanfang", undefined))).toEqual([]);
    expect(ids(narrowUnits(list, "pdffang", undefined))).toEqual([]);
    expect(ids(narrowUnits(list, "fang", undefined))).toEqual(["a", "b"]);
  });

  it("keeps the loaded list itself when there is nothing to narrow by", () => {
    expect(narrowUnits(UNITS, " ", undefined)).toBe(UNITS);
  });

  it("sees an edited unit's new text", () => {
    const before = unit("u", { text: "alt" });
    expect(narrowUnits([before], "neu", undefined)).toEqual([]);
    const after = { ...before, text: "neu" };
    expect(narrowUnits([after], "neu", undefined)).toEqual([after]);
  });
});

describe("narrowUnits, for any units and queries", () => {
  const word = fc.stringMatching(/^[a-zäöüßA-ZÄÖÜẞ ]{0,12}$/);
  const units = fc.array(
    fc.record({
      id: fc.uuid(),
      kind: fc.constant("fakt"),
      text: word,
      question: fc.option(word, { nil: null }),
      tags: fc.option(fc.array(fc.constantFrom("a", "b", "c"), { maxLength: 3 }), { nil: undefined }),
      source: fc.option(fc.record({ source_name: word }), { nil: undefined }),
    }),
    { maxLength: 20 },
  );
  const tag = fc.option(fc.constantFrom("a", "b", "c"), { nil: undefined });

  it("finds a unit by any piece of its text, in any letter case, with blanks around it", () => {
    // Letters whose other case maps back to them; "ß" would become "SS".
    const flipCase = (text: string, flips: readonly boolean[]) =>
      [...text].map((c, i) => (flips[i % flips.length] && c !== "ß" ? c.toUpperCase() : c)).join("");
    const piece = fc
      .tuple(word, fc.nat(), fc.nat())
      .map(([text, a, b]) => ({ text, piece: text.toLowerCase().slice(Math.min(a, b) % 13, Math.max(a, b) % 13) }));
    fc.assert(
      fc.property(piece, fc.array(fc.boolean(), { minLength: 1 }), fc.constantFrom("", " ", "  "), ({ text, piece }, flips, blank) => {
        const found = unit("u", { text });
        expect(narrowUnits([found], blank + flipCase(piece, flips) + blank, undefined)).toEqual([found]);
      }),
    );
  });

  // What the index must find: each unit on its own, field by field.
  const byEachUnit = (list: readonly KnowledgeUnit[], query: string) => {
    const lowered = query.trim().toLowerCase();
    return list.filter((u) =>
      [u.text, u.question, u.source?.source_name].some((field) => typeof field === "string" && field.toLowerCase().includes(lowered)),
    );
  };

  it("finds what a search of each unit on its own finds, also across the places where fields meet", () => {
    const piece = fc.oneof(word, fc.constantFrom("\u0000", "a\u0000b", "e"));
    fc.assert(
      fc.property(units, piece, (list, query) => {
        expect(ids(narrowUnits(list, query, undefined))).toEqual(ids(byEachUnit(list, query)));
      }),
    );
  });

  it("finds the same, query after query, as the list's remembered matches are reused", () => {
    const piece = fc.oneof(word, fc.constantFrom("e", "ei", "ein", "n", "ne"));
    fc.assert(
      fc.property(units, fc.array(piece, { maxLength: 10 }), (list, queries) => {
        for (const query of queries) expect(ids(narrowUnits(list, query, undefined))).toEqual(ids(byEachUnit(list, query)));
      }),
    );
  });

  it("never grows when the query gets longer or a tag is chosen", () => {
    fc.assert(
      fc.property(units, word, word, tag, (list, query, more, selected) => {
        const broad = narrowUnits(list, query, undefined);
        const longer = narrowUnits(list, query + more, undefined);
        expect(longer.every((u) => broad.includes(u))).toBe(true);
        expect(narrowUnits(list, query, selected).every((u) => broad.includes(u))).toBe(true);
      }),
    );
  });
});

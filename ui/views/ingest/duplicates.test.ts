import { describe, expect, it } from "vitest";
import { duplicateIndex, duplicateUnits } from "./duplicates";
import { aHint, aUnit } from "@ui/test-support/ingest-records";

describe("duplicateIndex", () => {
  it("keys the hints by unit id, the later of two hints on one unit winning", () => {
    const index = duplicateIndex([aHint("u1", 0.7), aHint("u2", 0.8), aHint("u1", 0.95)]);
    expect([...index.entries()]).toEqual([
      ["u1", aHint("u1", 0.95)],
      ["u2", aHint("u2", 0.8)],
    ]);
  });

  it("is empty without hints", () => {
    expect(duplicateIndex([]).size).toBe(0);
  });
});

describe("duplicateUnits", () => {
  const units = ["u1", "u2", "u3", "u4"].map((id) => aUnit(id));
  it.each([
    ["no hints", [], []],
    ["hints in another order keep the unit order", [aHint("u3"), aHint("u1")], ["u1", "u3"]],
    ["a hint on a discarded unit counts for nothing", [aHint("u9"), aHint("u2")], ["u2"]],
    ["two hints on one unit count once", [aHint("u4"), aHint("u4")], ["u4"]],
  ])("%s", (_case, hints, expected) => {
    expect(duplicateUnits(units, duplicateIndex(hints)).map((unit) => unit.id)).toEqual(expected);
  });
});

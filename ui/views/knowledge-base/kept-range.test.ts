import { describe, expect, it } from "vitest";
import { keptIndexes, withKept } from "./kept-range";

describe("the items a windowed list mounts", () => {
  it.each([
    { case: "nothing kept", inSight: [4, 5, 6], kept: [], mounted: [4, 5, 6] },
    { case: "a kept item above and one below the window", inSight: [4, 5, 6], kept: [9, 1], mounted: [1, 4, 5, 6, 9] },
    { case: "a kept item in sight counts once", inSight: [4, 5, 6], kept: [5], mounted: [4, 5, 6] },
    { case: "kept items while nothing is in sight", inSight: [], kept: [3], mounted: [3] },
  ])("$case", ({ inSight, kept, mounted }) => {
    expect(withKept(inSight, kept)).toEqual(mounted);
  });

  it("finds the kept keys among the listed items, and drops the ones not listed", () => {
    const items = ["a", "b", "c", "d"];
    expect(keptIndexes(items, (item) => item, new Set(["d", "gone", "b"]))).toEqual([1, 3]);
    expect(keptIndexes(items, (item) => item, new Set())).toEqual([]);
  });
});

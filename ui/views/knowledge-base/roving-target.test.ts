import { describe, expect, it } from "vitest";
import { rovingTarget } from "./roving-target";

describe("rovingTarget", () => {
  it.each([
    ["ArrowRight", 0, 3, 1],
    ["ArrowRight", 2, 3, 0],
    ["ArrowDown", 1, 3, 2],
    ["ArrowLeft", 0, 3, 2],
    ["ArrowUp", 2, 3, 1],
    ["Home", 2, 3, 0],
    ["End", 0, 3, 2],
    ["Enter", 1, 3, undefined],
    ["ArrowRight", -1, 3, undefined],
    ["ArrowRight", 0, 0, undefined],
  ])("%s from %i of %i", (key, at, count, target) => expect(rovingTarget(key, at, count)).toBe(target));
});

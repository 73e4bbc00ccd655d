import { describe, expect, it } from "vitest";
import { unitsText } from "./count-text";

describe("unitsText", () => {
  it.each([
    [0, "0 Einheiten"],
    [1, "1 Einheit"],
    [2, "2 Einheiten"],
  ])("%i", (count, text) => expect(unitsText(count)).toBe(text));
});

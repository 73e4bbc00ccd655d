import { describe, expect, it } from "vitest";
import { firstFrameCards } from "./first-frame-cards";

const key = (item: string) => item;
const list = (text: string) => (text === "" ? [] : text.split(" "));

describe("the cards a keystroke's frame renders", () => {
  it.each<[string, string, string, number, string]>([
    ["all, when every card is mounted", "a b c", "a b c", 2, "a b c"],
    ["all, when the list only narrows", "a c", "a b c", 0, "a c"],
    ["all, when the new ones fit the budget", "a b c d", "b", 3, "a b c d"],
    ["the first new ones in list order, up to the budget", "a b c d e", "", 2, "a b"],
    ["mounted cards wherever they stand, new ones only within the budget", "a b c d e f", "e", 2, "a b e"],
    ["only the mounted ones, with no budget", "a b c d", "d b", 0, "b d"],
    ["nothing for an empty list", "", "a", 5, ""],
  ])("%s", (_case, shown, mounted, budget, expected) => {
    expect(firstFrameCards(list(shown), key, new Set(list(mounted)), budget)).toEqual(list(expected));
  });

  it("hands back the very list when it renders all of it, so that the view can tell it is complete", () => {
    const shown = list("a b c");
    expect(firstFrameCards(shown, key, new Set(["a"]), 2)).toBe(shown);
    expect(firstFrameCards(shown, key, new Set(["a"]), 1)).not.toBe(shown);
  });
});

import { describe, expect, it } from "vitest";
import { interleavedTimesToScreen, parseDamage, timesToScreen } from "./screen-damage.mjs";

describe("timing inputs to the screen", () => {
  it("reads the log's rectangles and skips what is not one", () => {
    expect(parseDamage("ready\n1000500 10 20 300 40\nnoise\n1002000 0 -3 2 17\n")).toEqual([
      { at: 1000.5, x: 10, y: 20, width: 300, height: 40 },
      { at: 1002, x: 0, y: -3, width: 2, height: 17 },
    ]);
  });

  const drawing = (at: number, width = 500, height = 300) => ({ at, x: 0, y: 0, width, height });
  it.each([
    { case: "the first drawing after each input", drawings: [drawing(105), drawing(108), drawing(230)], times: [5, 30] },
    { case: "a drawing before the input is not its own", drawings: [drawing(99), drawing(112)], times: [12, 100] },
    { case: "a caret's blink is no drawing of the input", drawings: [drawing(101, 2, 17), drawing(109)], times: [9, 100] },
    { case: "nothing drawn before the next input counts until it", drawings: [drawing(250)], times: [100, 50] },
    { case: "the last input undrawn counts until the log stopped", drawings: [], times: [100, 100] },
    {
      case: "a larger caret, as given",
      drawings: [drawing(101, 10, 17), drawing(103, 40, 17)],
      times: [3, 100],
      caret: { width: 16, height: 24 },
    },
  ])("$case", ({ drawings, times, caret }) => {
    expect(timesToScreen([{ at: 100 }, { at: 200 }], drawings, 300, caret)).toEqual(times);
  });

  it.each([
    {
      case: "each kind gets the drawing after its own input",
      drawings: [drawing(110), drawing(165), drawing(215), drawing(270)],
      keys: [10, 15],
      floor: [15, 20],
    },
    {
      case: "a key undrawn before the floor's repaint counts until it, and the floor takes the drawing",
      drawings: [drawing(170), drawing(215), drawing(262)],
      keys: [50, 15],
      floor: [20, 12],
    },
  ])("$case", ({ drawings, keys, floor }) => {
    const times = interleavedTimesToScreen(
      { keys: [{ at: 100 }, { at: 200 }], floor: [{ at: 150 }, { at: 250 }] },
      drawings,
      300,
    );
    expect(times).toEqual({ keys, floor });
  });
});

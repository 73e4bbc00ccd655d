import { describe, expect, it } from "vitest";
import { scorePercent } from "./score-percent";

// Search scores and duplicate hints alike are shown as whole percentages.
describe("scorePercent", () => {
  it.each([
    [0, 0],
    [1, 100],
    [0.734, 73],
    [0.875, 88],
    [0.5, 50],
    [0.005, 1],
    [0.004999, 0],
    // Halves that binary fractions put just below .5 still round upward.
    [0.285, 29],
    [0.145, 15],
    [0.575, 58],
    [0.994, 99],
    [0.995, 100],
    [0.874, 87],
  ])("%d is %d %%", (score, percent) => {
    expect(scorePercent(score)).toBe(percent);
  });
});

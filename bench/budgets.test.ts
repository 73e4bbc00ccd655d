import { describe, expect, it } from "vitest";
import { parseBudgetLines, summaryStatus, summaryTable, verdict, type BudgetRow } from "./budgets.mjs";
import { pairedRatio, pairedRatios, percentile } from "./figures.mjs";

const row = (measured: number, budget: number, spread = "p50 1 / p95 2 ms, n=9"): BudgetRow => ({
  what: "a figure",
  measured,
  budget,
  unit: "ms",
  spread,
});

describe("judging budgeted figures", () => {
  it("reads the budgeted lines among other output, with their spread", () => {
    const output = [
      "=== something",
      "budget\tstart vs minimal\t1.12\t1.15\t×\tquartiles 1.08–1.16 over 9 alternated rounds",
      "budget\tan old line\t3.00\t4\tms",
      "budget\ttoo short\t1",
      "not\ta\tbudget\tline\tat all",
    ].join("\n");
    expect(parseBudgetLines(output)).toEqual([
      { what: "start vs minimal", measured: 1.12, budget: 1.15, unit: "×", spread: "quartiles 1.08–1.16 over 9 alternated rounds" },
      { what: "an old line", measured: 3, budget: 4, unit: "ms", spread: "" },
    ]);
  });

  it.each([
    { case: "under the budget", figure: row(3.9, 4), expected: "within" },
    { case: "at the budget", figure: row(1.05, 1.05), expected: "within" },
    { case: "over the budget", figure: row(1.06, 1.05), expected: "OVER" },
    { case: "a figure that is no number", figure: row(Number.NaN, 4), expected: "no figure" },
    { case: "a budget that is no number", figure: row(1, Number.NaN), expected: "no figure" },
    { case: "a figure without its spread", figure: row(1, 4, " "), expected: "no spread" },
  ])("$case: $expected", ({ figure, expected }) => {
    expect(verdict(figure)).toBe(expected);
  });

  it.each([
    { case: "every figure within", rows: [row(1, 2), row(3, 4)], status: 0 },
    { case: "one over", rows: [row(1, 2), row(5, 4)], status: 1 },
    { case: "one without spread", rows: [row(1, 2, "")], status: 1 },
    { case: "no figure at all", rows: [], status: 1 },
  ])("the run's status with $case is $status", ({ rows, status }) => {
    expect(summaryStatus(rows)).toBe(status);
  });

  it("prints each figure with its budget, verdict and spread", () => {
    expect(summaryTable([row(5, 4)])).toEqual([
      "figure        measured      budget  verdict    spread",
      "a figure       5.00 ms     4.00 ms  OVER       p50 1 / p95 2 ms, n=9",
    ]);
  });
});

describe("pairing alternated samples", () => {
  it("divides each sample by the anchor of its own round", () => {
    expect(pairedRatios([10, 30, 12], [5, 20, 12])).toEqual([2, 1.5, 1]);
  });

  it.each([
    { case: "different counts", measured: [1, 2], anchor: [1] },
    { case: "no samples", measured: [], anchor: [] },
  ])("refuses $case", ({ measured, anchor }) => {
    expect(() => pairedRatios(measured, anchor)).toThrow(/as many samples/);
  });

  it("takes the median of the paired ratios, not the ratio of medians", () => {
    // A slow round hits both sides: its pair still says 1.0.
    const { ratio, spread } = pairedRatio([100, 200, 104, 98], [100, 200, 100, 100]);
    expect(ratio).toBeCloseTo(1.0, 5);
    expect(spread).toBe("quartiles 1.00–1.04 over 4 alternated rounds");
  });

  it.each([
    { p: 0.5, expected: 3 },
    { p: 0.95, expected: 5 },
    { p: 0, expected: 1 },
  ])("percentile $p of 1..5 is $expected", ({ p, expected }) => {
    expect(percentile([5, 3, 1, 4, 2], p)).toBe(expected);
  });
});

// The table at the end of `make bench`: every budgeted figure the benchmarks printed
// (see budget-line.mjs), read from their combined output on standard input, and the
// resolveAsset ratios from Google Benchmark's JSON file given as the argument.
import { readFileSync } from "node:fs";

const rows = [];
const input = readFileSync(0, "utf8");
for (const line of input.split("\n")) {
  const [tag, what, measured, budget, unit] = line.split("\t");
  if (tag === "budget" && unit !== undefined) rows.push({ what, measured: Number(measured), budget: Number(budget), unit });
}

const resolveJson = process.argv[2];
if (resolveJson) {
  const medians = new Map();
  for (const run of JSON.parse(readFileSync(resolveJson, "utf8")).benchmarks) {
    if (run.aggregate_name === "median") medians.set(run.run_name, run.real_time);
  }
  for (const [name, time] of medians) {
    const match = /^ResolveAsset\/(.+)$/.exec(name);
    const plain = match && medians.get(`PlainBrotli/${match[1]}`);
    if (plain) rows.unshift({ what: `resolveAsset ${match[1]} vs brotli`, measured: time / plain, budget: 1.2, unit: "×" });
  }
}

const width = Math.max(...rows.map((row) => row.what.length), 10);
console.log(`${"figure".padEnd(width)}  ${"measured".padStart(10)}  ${"budget".padStart(10)}  verdict`);
for (const row of rows) {
  const show = (value) => `${value.toFixed(2)} ${row.unit}`.padStart(10);
  console.log(`${row.what.padEnd(width)}  ${show(row.measured)}  ${show(row.budget)}  ${row.measured <= row.budget ? "within" : "OVER"}`);
}

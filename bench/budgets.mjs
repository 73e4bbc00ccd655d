// Reads the budgeted lines the benchmarks printed (budget-line.mjs) and judges them:
// a figure over its budget, one that could not be read, or one without its spread
// fails the run, so that a regression cannot pass unseen.

/** The budgeted lines of the benchmarks' combined output, in order. */
export function parseBudgetLines(text) {
  const rows = [];
  for (const line of text.split("\n")) {
    const [tag, what, measured, budget, unit, spread = ""] = line.split("\t");
    if (tag !== "budget" || unit === undefined) continue;
    rows.push({ what, measured: Number(measured), budget: Number(budget), unit, spread });
  }
  return rows;
}

/** "within", "OVER", or why the line cannot be judged. */
export function verdict(row) {
  if (!Number.isFinite(row.measured) || !Number.isFinite(row.budget)) return "no figure";
  if (row.spread.trim() === "") return "no spread";
  return row.measured <= row.budget ? "within" : "OVER";
}

/** The summary table, one line a figure. */
export function summaryTable(rows) {
  const width = Math.max(...rows.map((row) => row.what.length), 10);
  const show = (value, unit) => `${Number.isFinite(value) ? value.toFixed(2) : "?"} ${unit}`.padStart(10);
  return [
    `${"figure".padEnd(width)}  ${"measured".padStart(10)}  ${"budget".padStart(10)}  ${"verdict".padEnd(9)}  spread`,
    ...rows.map(
      (row) =>
        `${row.what.padEnd(width)}  ${show(row.measured, row.unit)}  ${show(row.budget, row.unit)}  ${verdict(row).padEnd(9)}  ${row.spread}`,
    ),
  ];
}

/** The run's exit status: 0 only when there are figures and every one is within. */
export function summaryStatus(rows) {
  return rows.length > 0 && rows.every((row) => verdict(row) === "within") ? 0 : 1;
}

// The table at the end of `make bench`: every budgeted figure the benchmarks printed
// (see budget-line.mjs), read from their combined output on standard input. Ends
// with a non-zero status when a figure is over its budget or cannot be judged.
import { readFileSync } from "node:fs";
import { parseBudgetLines, summaryStatus, summaryTable } from "./budgets.mjs";

const rows = parseBudgetLines(readFileSync(0, "utf8"));
for (const line of summaryTable(rows)) console.log(line);
const status = summaryStatus(rows);
if (status !== 0) console.log(rows.length === 0 ? "no budgeted figure was printed" : "a budgeted figure is over or cannot be judged");
process.exitCode = status;

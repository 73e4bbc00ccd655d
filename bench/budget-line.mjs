// One line per budgeted figure, in the form the summary at the end of `make bench`
// collects (budgets.mjs): "budget<TAB>what<TAB>measured<TAB>budget<TAB>unit<TAB>spread".
// Lower is better; `spread` says how far the figure scattered and over how many samples.
export function budgetLine(what, measured, budget, unit, spread) {
  console.log(["budget", what, measured.toFixed(2), budget.toFixed(2), unit, spread].join("\t"));
}

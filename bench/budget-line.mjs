// One line per budgeted figure, in the form the summary at the end of `make bench`
// collects: "budget<TAB>what<TAB>measured<TAB>budget<TAB>unit". Lower is better.
export function budgetLine(what, measured, budget, unit) {
  console.log(["budget", what, measured.toFixed(2), String(budget), unit].join("\t"));
}

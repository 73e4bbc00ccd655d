export interface BudgetRow {
  what: string;
  measured: number;
  budget: number;
  unit: string;
  spread: string;
}
export function parseBudgetLines(text: string): BudgetRow[];
export function verdict(row: BudgetRow): "within" | "OVER" | "no figure" | "no spread";
export function summaryTable(rows: readonly BudgetRow[]): string[];
export function summaryStatus(rows: readonly BudgetRow[]): 0 | 1;

export function budgetLine(what: string, measured: number, budget: number, unit: string, spread: string): void;

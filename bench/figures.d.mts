export function percentile(values: readonly number[], p: number): number;
export function pairedRatios(measured: readonly number[], anchor: readonly number[]): number[];
export function pairedRatio(measured: readonly number[], anchor: readonly number[]): { ratio: number; spread: string };
export function quartiles(values: readonly number[], unit: string, digits?: number): string;
export function tail(values: readonly number[], unit?: string, digits?: number): string;

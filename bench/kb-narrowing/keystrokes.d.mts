export interface KeystrokeTimes {
  /** Every keystroke after the warm-up round: input event to painted frame, in ms. */
  all: number[];
  /** Those of `all` that changed the number of shown units. */
  changing: number[];
  /** Every keystroke's work without the wait for the frame, in ms. */
  work: number[];
  least: number;
  most: number;
  settled: number;
}
export function measureKeystrokes(query: string, rounds: number, paceMs: number): Promise<KeystrokeTimes>;
export function percentile(values: readonly number[], p: number): number;

export interface KeystrokeTimes {
  /** Every keystroke after the warm-up round: input event to painted frame, in ms. */
  all: number[];
  /** Those of `all` that changed the number of shown units. */
  changing: number[];
  /** Every keystroke's work without the wait for the frame, in ms. */
  work: number[];
  /** For those of `changing`: the event's handling with React's render, in ms. */
  changingScript: number[];
  /** For those of `changing`: the frame from its start to its end, in ms. */
  changingFrame: number[];
  /** Every keystroke of `all`: when it was sent (ms since the epoch), and whether it changed the list. */
  sent: { at: number; changing: boolean }[];
  /** With `floorBetween`: when each repaint of the view between the keystrokes was made (ms since the epoch). */
  floor: { at: number }[];
  least: number;
  most: number;
  settled: number;
}
export function measureKeystrokes(
  query: string,
  rounds: number,
  paceMs: number,
  floorBetween?: boolean,
  leastChanging?: number,
): Promise<KeystrokeTimes>;

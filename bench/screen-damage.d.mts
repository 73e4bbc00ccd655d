export interface Drawing {
  /** When the X server reported it, in ms since the epoch. */
  at: number;
  x: number;
  y: number;
  width: number;
  height: number;
}
export interface DamageLog {
  /** Ends the log and gives every drawing it saw, and when it was told to stop (ms since the epoch). */
  stop(): Promise<{ drawings: Drawing[]; stoppedAt: number }>;
}
export function startDamageLog(buildDir: string): Promise<DamageLog>;
export function parseDamage(text: string): Drawing[];
export const FIELD_CARET: { width: number; height: number };
export function timesToScreen(
  inputs: readonly { at: number }[],
  drawings: readonly Drawing[],
  stoppedAt: number,
  caret?: { width: number; height: number },
): number[];
export function interleavedTimesToScreen<K extends string>(
  kinds: Record<K, readonly { at: number }[]>,
  drawings: readonly Drawing[],
  stoppedAt: number,
  caret?: { width: number; height: number },
): Record<K, number[]>;

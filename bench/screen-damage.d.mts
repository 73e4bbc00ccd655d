export interface Drawing {
  /** When the X server reported it, in ms since the epoch. */
  at: number;
  x: number;
  y: number;
  width: number;
  height: number;
}
export interface DamageLog {
  /** Ends the log and gives every drawing it saw. */
  stop(): Promise<Drawing[]>;
}
export function startDamageLog(buildDir: string): Promise<DamageLog>;
export function parseDamage(text: string): Drawing[];
export const FIELD_CARET: { width: number; height: number };
export function timesToScreen(
  inputs: readonly { at: number }[],
  drawings: readonly Drawing[],
  caret?: { width: number; height: number },
): (number | undefined)[];

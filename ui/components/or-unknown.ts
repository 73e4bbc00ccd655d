// A member that the backend may leave out, as the views show it.

export const UNKNOWN = "unbekannt";

export function orUnknown(value: string | number | undefined): string {
  return value === undefined ? UNKNOWN : String(value);
}

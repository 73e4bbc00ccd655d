// A port as the user types it: a whole number from 1 to 65535, nothing else.

export const PORT_RANGE = "Der Port muss eine ganze Zahl von 1 bis 65535 sein.";

export function isPort(value: unknown): value is number {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 65535;
}

/** The port the text names, or undefined when it names none. */
export function parsePort(text: string): number | undefined {
  const trimmed = text.trim();
  if (!/^[0-9]{1,5}$/.test(trimmed)) return undefined;
  const port = Number(trimmed);
  return isPort(port) ? port : undefined;
}

// Turning event members into the texts that callers and failures carry.
import type { StreamEvent } from "./stream-event";

// The backend sends strings; anything else is shown as its JSON text.
export function memberText(value: unknown): string {
  if (value === undefined || value === null) return "";
  return typeof value === "string" ? value : JSON.stringify(value);
}

export const ERROR_WITHOUT_TEXT = "Sorterra hat einen Fehler ohne Beschreibung gemeldet.";

// The text an "error" event sets; empty clears an earlier error.
export function errorText(event: StreamEvent): string {
  return event.error === undefined || event.error === null ? ERROR_WITHOUT_TEXT : memberText(event.error);
}

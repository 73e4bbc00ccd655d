// What a unit says of its place in its source, and what the card says of the file.
import type { KnowledgeUnit } from "@client/backend";
import type { SourceState } from "@client/sources";

// A backend may name where in its source a unit stands: `source.page`, a page or
// slide counted from 1, or `source.position`, any other place as text (a time in a
// recording, a sheet). Backends that send neither lose nothing.
export interface SourcePlace {
  page?: number;
  position?: string;
}

export function sourcePlace(unit: KnowledgeUnit): SourcePlace {
  const source = unit.source;
  const place: SourcePlace = {};
  if (typeof source?.page === "number" && Number.isInteger(source.page) && source.page >= 1) place.page = source.page;
  if (typeof source?.position === "string" && source.position.trim() !== "") place.position = source.position.trim();
  return place;
}

/** "S. 3", the position as sent, both, or "" when the backend named no place. */
export function sourcePlaceText(place: SourcePlace): string {
  return [place.page === undefined ? "" : "S. " + place.page, place.position ?? ""].filter((part) => part !== "").join(" · ");
}

/** The page to open a PDF at; other files open at their start. */
export function pageToOpen(unit: KnowledgeUnit, place: SourcePlace): number | undefined {
  const name = unit.source?.source_name ?? "";
  return name.toLowerCase().endsWith(".pdf") ? place.page : undefined;
}

export const OPEN_SOURCE_TEXT = "Quelle öffnen";

/** What the card says instead of offering the file, or "" when it offers it. */
export function sourceStateText(state: SourceState): string {
  if (state === "moved") return "Datei verschoben oder gelöscht";
  if (state === "changed") return "Datei seit dem Einspielen geändert";
  return "";
}

export function openFailedText(message: string): string {
  return "Quelle ließ sich nicht öffnen: " + message;
}

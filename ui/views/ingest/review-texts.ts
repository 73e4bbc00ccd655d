// The texts of the review panel.
import type { IngestItem } from "./ingest-item";
import { unitsText } from "@ui/components/count-text";
import { scorePercent } from "@ui/components/score-percent";

export type InfoTone = "plain" | "success" | "warning";

export interface InfoPiece {
  text: string;
  tone: InfoTone;
}

// The pieces after the first keep their leading " · " even when the first is
// missing, as for a committed item. A count the backend did not give is said to be
// unknown, not shown as 0.
export function infoLinePieces(item: IngestItem, duplicateCount: number): InfoPiece[] {
  const pieces: InfoPiece[] = [];
  if (item.status === "ready") {
    const pages = item.pages === null ? "Seitenzahl unbekannt" : item.pages + " Seite(n)/Frame(s)";
    pieces.push({ text: unitsText(item.units.length) + " · " + pages, tone: "plain" });
  }
  if (item.rejected === null && item.status === "ready") {
    pieces.push({ text: " · verworfene wörtliche Passagen: unbekannt", tone: "plain" });
  } else if (item.rejected !== null && item.rejected > 0) {
    pieces.push({
      text: " · " + item.rejected + " wörtliche Passage(n) verworfen (copyright-sicher)",
      tone: "success",
    });
  }
  if (duplicateCount > 0) pieces.push({ text: " · " + duplicateCount + " bereits in der KB", tone: "warning" });
  pieces.push(...scanPieces(item));
  return pieces;
}

// What text recognition did, where the backend says: nothing from a backend without it.
function scanPieces(item: IngestItem): InfoPiece[] {
  const pieces: InfoPiece[] = [];
  if (item.ocrPages !== undefined && item.ocrPages > 0) {
    pieces.push({ text: " · " + item.ocrPages + " Seite(n) per Texterkennung gelesen", tone: "plain" });
  }
  if (item.emptyPages !== undefined && item.emptyPages > 0) {
    pieces.push({ text: " · " + item.emptyPages + " Seite(n) ohne lesbaren Text", tone: "warning" });
  }
  if (item.ocrNote) pieces.push({ text: " · " + item.ocrNote, tone: "warning" });
  return pieces;
}

export function hintBadgeText(score: number): string {
  return "≈ bereits in KB (" + scorePercent(score) + "%)";
}

const WHEN = new Intl.DateTimeFormat("de-DE", { dateStyle: "medium", timeStyle: "short" });

/** "3. Mai 2025, 14:20": when duplicate hints were made. */
export function hintsTimeText(time: number): string {
  return WHEN.format(new Date(time));
}

export function hintTooltip(existingText: string, unconfirmedSince?: number): string {
  const tooltip = "Ähnlich zu bereits Gespeichertem: " + existingText;
  return unconfirmedSince === undefined ? tooltip : tooltip + " (Stand " + hintsTimeText(unconfirmedSince) + ")";
}

export function duplicateBannerText(count: number): string {
  return unitsText(count) + (count === 1 ? " ist" : " sind") + " sinngemäß schon in der KB — doppelt speichern lohnt nicht.";
}

/** Beside the banner's text while the knowledge base has not confirmed the hints. */
export function unconfirmedHintsText(time: number | undefined): string {
  const since = time === undefined ? "" : " vom " + hintsTimeText(time);
  return "Die Hinweise" + since + " sind nicht neu geprüft; die KB kann sich seitdem geändert haben.";
}

export function confirmRemovalText(count: number): string {
  return unitsText(count) + " trotzdem entfernen?";
}

export function commitButtonText(item: IngestItem): string {
  return item.status === "committing" ? "Übernehme…" : "In KB übernehmen (" + item.units.length + ")";
}

export function committedText(added: number | undefined): string {
  return "✓ " + unitsText(added ?? 0) + " in der Knowledge Base.";
}

export function commitFailedText(message: string): string {
  return message + " Die Prüfung bleibt erhalten; „In KB übernehmen“ versucht es erneut.";
}

export const QUEUED_TEXT = "In der Warteschlange…";
export const PROCESSING_FALLBACK = "Wird ausgelesen & destilliert…";
export const NO_UNITS_TEXT = "Keine verwertbaren Inhalte gefunden (evtl. wenig Text / OCR leer).";
export const CANCELLED_TEXT = "Abgebrochen: Die Datei wurde nicht fertig verarbeitet.";
export const CHECKING_TEXT = "Die Antwort auf die Übernahme kam nicht an. Die KB wird gefragt, ob die Einheiten angekommen sind…";
export const UNCLEAR_TEXT = "Die Antwort auf die Übernahme kam nicht an; ob die Einheiten in der KB sind, ist noch offen.";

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
// missing, as for a committed item.
export function infoLinePieces(item: IngestItem, duplicateCount: number): InfoPiece[] {
  const pieces: InfoPiece[] = [];
  if (item.status === "ready") {
    pieces.push({ text: unitsText(item.units.length) + " · " + item.pages + " Seite(n)/Frame(s)", tone: "plain" });
  }
  if (item.rejected > 0) {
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

export function hintTooltip(existingText: string): string {
  return "Ähnlich zu bereits Gespeichertem: " + existingText;
}

export function duplicateBannerText(count: number): string {
  return unitsText(count) + (count === 1 ? " ist" : " sind") + " sinngemäß schon in der KB — doppelt speichern lohnt nicht.";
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

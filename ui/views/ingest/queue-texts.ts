// The texts of the queue column and of what the queue announces.
import { countText, unitsText } from "@ui/components/count-text";
import type { IngestItem } from "./ingest-item";

const KB = 1024;
const MB = 1048576;

// Bytes below one kilobyte, whole kilobytes below one megabyte, else megabytes
// with one decimal; halves round up. Dividing by a power of two is exact, so no
// rounding error creeps in. Kilobytes are "kB", never the "KB" that names the
// knowledge base in the same line.
export function sizeText(bytes: number): string {
  if (bytes < KB) return countText(bytes, "Byte", "Bytes");
  if (bytes < MB) return Math.round(bytes / KB) + " kB";
  const tenths = Math.round((bytes * 10) / MB);
  return Math.floor(tenths / 10) + "," + (tenths % 10) + " MB";
}

/** "gesendet 42 %": the share of the upload, in whole percents. */
export function sentText(share: number): string {
  return "gesendet " + Math.floor(share * 100) + " %";
}

/** While the file goes up, the share sent; then the backend's progress label, if any. */
export function processingText(item: IngestItem): string | undefined {
  if (item.sent !== undefined && item.sent < 1) return sentText(item.sent) + " von " + sizeText(item.size);
  return item.progress;
}

export function secondaryText(item: IngestItem): string {
  const head = (item.status === "processing" ? processingText(item) : undefined) ?? sizeText(item.size);
  if (item.status === "ready") return head + " · " + unitsText(item.units.length);
  if (item.status === "committed") return head + " · " + item.added + " in KB";
  return head;
}

export function bulkCommitText(count: number): string {
  return "Alle " + count + " geprüften in KB übernehmen";
}

/** Under the bulk button: what it will leave out. */
export function bulkLeavesOutText(count: number): string {
  return countText(count, "Einheit bleibt", "Einheiten bleiben") + " draußen, die schon in der KB " + (count === 1 ? "ist" : "sind") + ".";
}

/** On an item that the bulk commit took without some of its units. */
export function leftOutText(count: number): string {
  return countText(count, "Einheit", "Einheiten") + " nicht übernommen, da schon in der KB.";
}

export function bulkCommittedText(files: number, leftOut: number): string {
  return countText(files, "Datei wird", "Dateien werden") + " übernommen; " + unitsText(leftOut) + " bleiben draußen, da schon in der KB.";
}

export function addedText(names: readonly string[]): string {
  return countText(names.length, "Datei", "Dateien") + " hinzugefügt: " + names.join(", ");
}

export function removedText(name: string): string {
  return name + " entfernt. „Rückgängig“ holt die Datei zurück.";
}

/** The sidebar's note on the queue: "2 in Arbeit · 3 zu prüfen"; "" when neither. */
export function navNoteText(inWork: number, toReview: number): string {
  const pieces = [];
  if (inWork > 0) pieces.push(inWork + " in Arbeit");
  if (toReview > 0) pieces.push(toReview + " zu prüfen");
  return pieces.join(" · ");
}

// The texts of the queue column.
import type { IngestItem } from "./ingest-item";

const KB = 1024;
const MB = 1048576;

// Whole kilobytes below one megabyte, else megabytes with one decimal; halves
// round up. Dividing by a power of two is exact, so no rounding error creeps in.
export function sizeText(bytes: number): string {
  if (bytes < MB) return Math.round(bytes / KB) + " KB";
  const tenths = Math.round((bytes * 10) / MB);
  return Math.floor(tenths / 10) + "." + (tenths % 10) + " MB";
}

export function secondaryText(item: IngestItem): string {
  const head = item.status === "processing" && item.progress !== undefined ? item.progress : sizeText(item.file.size);
  if (item.status === "ready") return head + " · " + item.units.length + " Einheiten";
  if (item.status === "committed") return head + " · " + item.added + " in KB";
  return head;
}

export function bulkCommitText(count: number): string {
  return "Alle " + count + " geprüften in KB übernehmen";
}

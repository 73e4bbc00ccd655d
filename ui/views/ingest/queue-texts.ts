// The texts of the queue column.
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

export function secondaryText(item: IngestItem): string {
  const head = item.status === "processing" && item.progress !== undefined ? item.progress : sizeText(item.size);
  if (item.status === "ready") return head + " · " + unitsText(item.units.length);
  if (item.status === "committed") return head + " · " + item.added + " in KB";
  return head;
}

export function bulkCommitText(count: number): string {
  return "Alle " + count + " geprüften in KB übernehmen";
}

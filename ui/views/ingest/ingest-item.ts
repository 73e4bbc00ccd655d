// One file in the ingest queue, from the moment it is added until it is removed.
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";

export type IngestStatus = "queued" | "processing" | "ready" | "committing" | "committed" | "error";

export interface IngestItem {
  /** Used only inside the view: selection and addressing updates. */
  id: string;
  /** The chosen file; an item restored from the review drafts holds its name only. */
  file: File;
  /** The file's size in bytes, kept apart so that a restored item still shows it. */
  size: number;
  status: IngestStatus;
  /** Empty until the result arrives; narrowed and edited during review. */
  units: KnowledgeUnit[];
  duplicates: DuplicateHint[];
  /** Verbatim passages the backend discarded. */
  rejected: number;
  /** Pages or frames the backend read. */
  pages: number;
  /** Pages read by text recognition and pages without any text, where the backend says. */
  ocrPages?: number;
  emptyPages?: number;
  /** Why text recognition left pages unread, where it did. */
  ocrNote?: string;
  /** The current progress label while processing. */
  progress?: string;
  /** Why processing failed ("error"), or why the last commit did ("ready"). */
  error?: string;
  /** Units the knowledge base took over; set together with "committed". */
  added?: number;
  /** The notice on units or hints of the result left out as unreadable. */
  leftOut?: string;
  /** The host's entry for the file on this machine (where it came from), when it knows it. */
  source?: string;
}

/** The queue's label of each status, shown in capitals. */
export const STATUS_LABELS: Record<IngestStatus, string> = {
  queued: "wartet",
  processing: "verarbeite…",
  ready: "prüfen",
  committing: "übernehme…",
  committed: "in KB",
  error: "Fehler",
};

export function ingestItemId(counter: number, addedAt: number): string {
  return "f" + counter + "_" + addedAt;
}

export function queuedItem(file: File, id: string): IngestItem {
  return { id, file, size: file.size, status: "queued", units: [], duplicates: [], rejected: 0, pages: 0 };
}

// Each file takes the next counter value and the time of its adding, in the
// order the chooser or the drop delivers them.
export function queuedItems(files: readonly File[], nextCounter: () => number, now: () => number): IngestItem[] {
  return files.map((file) => queuedItem(file, ingestItemId(nextCounter(), now())));
}

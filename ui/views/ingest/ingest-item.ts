// One file in the ingest queue, from the moment it is added until it is removed.
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";

export type IngestStatus =
  | "queued"
  | "processing"
  | "ready"
  | "committing"
  | "committed"
  | "error"
  /** The user stopped its upload or processing. */
  | "cancelled"
  /** Restored after a restart: the program ended before it was sent. */
  | "unsent"
  /** Restored after a restart: the program ended while it was sent or processed. */
  | "interrupted"
  /** Its commit was sent, but no answer came: the knowledge base tells whether it landed. */
  | "unclear";

export interface IngestItem {
  /** Used only inside the app: selection, addressing updates and the item's draft. */
  id: string;
  name: string;
  /** The file's size in bytes. */
  size: number;
  /** The file itself while it is at hand; an item restored after a restart has none. */
  file?: File;
  /** When it was added, in milliseconds since 1970: restored items keep their order. */
  addedAt: number;
  status: IngestStatus;
  /** Empty until the result arrives; narrowed and edited during review. */
  units: KnowledgeUnit[];
  duplicates: DuplicateHint[];
  /** Verbatim passages the backend discarded; null when it did not say. */
  rejected: number | null;
  /** Pages or frames the backend read; null when it did not say. */
  pages: number | null;
  /** Pages read by text recognition and pages without any text, where the backend says. */
  ocrPages?: number;
  emptyPages?: number;
  /** Why text recognition left pages unread, where it did. */
  ocrNote?: string;
  /** The current progress label while processing. */
  progress?: string;
  /** The share of the file sent, from 0 to 1, while it is uploaded. */
  sent?: number;
  /**
   * Why processing failed ("error"), why the last commit did ("ready"), or why the
   * knowledge base could not be asked whether a commit landed ("unclear").
   */
  error?: string;
  /** What the app found out or left out on the user's behalf (a commit checked, duplicates left out). */
  notice?: string;
  /** Units the knowledge base took over; set together with "committed". */
  added?: number;
  /** The notice on units or hints of the result left out as unreadable. */
  leftOut?: string;
  /** Ids of units with a duplicate hint that the user keeps deliberately. */
  kept: string[];
  /** When the duplicate hints were made (milliseconds since 1970). */
  hintsAt?: number;
  /** The hints came back after a restart and the knowledge base has not confirmed them yet. */
  hintsUnconfirmed?: boolean;
  /** The knowledge base is being asked whether an unclear commit landed. */
  checking?: boolean;
  /** The units that the commit under way (or unclear) sends, by id; all when absent. */
  sending?: string[];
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
  cancelled: "abgebrochen",
  unsent: "nicht gesendet",
  interrupted: "unterbrochen",
  unclear: "Übernahme unklar",
};

export function ingestItemId(counter: number, addedAt: number): string {
  return "f" + counter + "_" + addedAt;
}

export function queuedItem(file: File, id: string, addedAt = 0): IngestItem {
  return {
    id,
    name: file.name,
    size: file.size,
    file,
    addedAt,
    status: "queued",
    units: [],
    duplicates: [],
    rejected: 0,
    pages: 0,
    kept: [],
  };
}

// Each file takes the next counter value and the time of its adding, in the
// order the chooser or the drop delivers them.
export function queuedItems(files: readonly File[], nextCounter: () => number, now: () => number): IngestItem[] {
  return files.map((file) => {
    const addedAt = now();
    return queuedItem(file, ingestItemId(nextCounter(), addedAt), addedAt);
  });
}

/** Whether the item's file may go out again: nothing of it reached the review. */
export function canSendAgain(item: IngestItem): boolean {
  return item.status === "error" || item.status === "cancelled" || item.status === "unsent" || item.status === "interrupted";
}

/** Work the app is doing for the item: sending, processing or committing it. */
export function inWork(item: IngestItem): boolean {
  return item.status === "queued" || item.status === "processing" || item.status === "committing" || item.checking === true;
}

/** The item waits for the user's review (also an unclear commit, until it is resolved). */
export function waitsForReview(item: IngestItem): boolean {
  return item.status === "ready" || (item.status === "unclear" && item.checking !== true);
}

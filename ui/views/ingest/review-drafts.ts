// What the ingest view keeps of its items across a close, a crash and a restart: every
// item that holds a preview not yet committed, with the user's edits and discards, and
// every item whose upload was under way. Pure: the view stores and loads the drafts.
import * as v from "valibot";
import { checkList } from "@client/backend/check-record";
import { duplicateHint, knowledgeUnit } from "@client/backend/record-schemas";
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";
import type { IngestItem } from "./ingest-item";

/** The text of an item whose upload the end of the program cut off. */
export const UPLOAD_CUT_OFF =
  "Die Verarbeitung wurde beim Beenden des Programms unterbrochen und kann nicht fortgesetzt werden. Bitte die Datei entfernen und erneut einspielen.";

export interface ReviewDraft {
  name: string;
  size: number;
  /** "ready" holds a preview to review; "pending" was queued or being processed. */
  state: "ready" | "pending";
  units: KnowledgeUnit[];
  duplicates: DuplicateHint[];
  rejected: number;
  pages: number;
  leftOut: string;
}

// A commit under way counts as not yet done: should it not have gone through, the
// preview is still there, and the backend marks units it already holds.
export function draftsOf(items: readonly IngestItem[]): ReviewDraft[] {
  const drafts: ReviewDraft[] = [];
  for (const item of items) {
    const ready = item.status === "ready" || item.status === "committing";
    const pending = item.status === "queued" || item.status === "processing";
    if (!ready && !pending) continue;
    drafts.push({
      name: item.file.name,
      size: item.size,
      state: ready ? "ready" : "pending",
      units: ready ? item.units : [],
      duplicates: ready ? item.duplicates : [],
      rejected: item.rejected,
      pages: item.pages,
      leftOut: item.leftOut ?? "",
    });
  }
  return drafts;
}

const draftRecord = v.looseObject({
  name: v.string(),
  size: v.number(),
  state: v.picklist(["ready", "pending"]),
  units: v.array(v.unknown()),
  duplicates: v.array(v.unknown()),
  rejected: v.number(),
  pages: v.number(),
  leftOut: v.optional(v.string(), ""),
});

// The drafts file is outside input too: a draft that cannot be read is dropped, and so
// is a unit or hint of one.
export function restoredItems(stored: unknown, nextId: () => string): IngestItem[] {
  if (!Array.isArray(stored)) return [];
  const items: IngestItem[] = [];
  for (const entry of stored as unknown[]) {
    const parsed = v.safeParse(draftRecord, entry);
    if (!parsed.success) continue;
    const draft = parsed.output;
    const base = {
      id: nextId(),
      file: new File([], draft.name),
      size: draft.size,
      rejected: draft.rejected,
      pages: draft.pages,
      leftOut: draft.leftOut,
    };
    if (draft.state === "pending") {
      items.push({ ...base, status: "error", error: UPLOAD_CUT_OFF, units: [], duplicates: [] });
    } else {
      const units = checkList(knowledgeUnit, draft.units).items;
      const duplicates = checkList(duplicateHint, draft.duplicates).items;
      items.push({ ...base, status: "ready", units, duplicates });
    }
  }
  return items;
}

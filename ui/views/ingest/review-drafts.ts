// What the ingest view keeps of its items across a close, a crash and a restart: every
// item that holds a preview not yet committed, with the user's edits and discards, and
// every item whose upload was under way. Pure: the view stores and loads the drafts.
// The view's queue ends with the view, so an item under way is lost in the same way
// when the user only moves to another view: its result arrives for no one.
import * as v from "valibot";
import { checkList } from "@client/backend/check-record";
import { duplicateHint, knowledgeUnit } from "@client/backend/record-schemas";
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";
import type { IngestItem } from "./ingest-item";

/** The text of an item whose upload was under way when the view or the program ended. */
export const UPLOAD_CUT_OFF =
  "Das Ergebnis der Verarbeitung kam nicht mehr an: Die Ansicht wurde verlassen oder das Programm beendet, während die Datei noch verarbeitet wurde. Bitte die Datei entfernen und erneut einspielen.";

/** The notice of a drafts file that cannot be read; nothing is stored then either. */
export function draftsUnreadText(reason: string): string {
  return "Gesicherte Prüfungen konnten nicht gelesen werden, und was du jetzt prüfst, bleibt über einen Neustart nicht erhalten: " + reason;
}

/** The notice of drafts that could not be stored. */
export function draftsUnsavedText(reason: string): string {
  return "Die Prüfungen konnten nicht gesichert werden und bleiben über einen Neustart nicht erhalten: " + reason;
}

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

// What the ingest queue keeps of each item across a close, a crash and a restart:
// an item that holds a preview not yet committed, with the user's edits and discards,
// one whose commit is under way, and one waiting to be sent or being sent. Pure: the
// queue stores and loads the drafts, one per item.
import * as v from "valibot";
import { checkList, checkListAsReceived } from "@client/backend/check-record";
import { duplicateHint, knowledgeUnit } from "@client/backend/record-schemas";
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";
import type { StoredDraft } from "@client/drafts";
import type { HandBack } from "@client/sources";
import type { IngestItem } from "./ingest-item";

/** The text of a file the program never got to send. */
export const NEVER_SENT =
  "Nicht gesendet: Das Programm wurde beendet, bevor diese Datei an der Reihe war. Bitte die Datei erneut ablegen.";

/** The text of a file that was being sent or processed when the program ended. */
export const NOT_FINISHED =
  "Nicht fertig verarbeitet: Das Programm wurde beendet, während diese Datei gesendet oder verarbeitet wurde. Bitte die Datei erneut ablegen.";

/**
 * Why a file the program ended before sending does not come back by itself, when the
 * host knows the file but cannot hand it back unchanged; undefined otherwise.
 */
export function notSentAgainText(state: HandBack["state"]): string | undefined {
  const ended = "Nicht gesendet: Das Programm wurde beendet, bevor diese Datei gesendet war, ";
  if (state === "changed") return ended + "und sie hat sich seither geändert. Bitte die Datei erneut ablegen, wenn ihr neuer Stand eingespielt werden soll.";
  if (state === "moved") return ended + "und sie liegt nicht mehr an ihrem Ort. Bitte die Datei erneut ablegen.";
  return undefined;
}

/** The notice of drafts that cannot be read; nothing is stored then either. */
export function draftsUnreadText(reason: string): string {
  return "Gesicherte Prüfungen konnten nicht gelesen werden, und was du jetzt prüfst, bleibt über einen Neustart nicht erhalten: " + reason;
}

/** The notice while drafts cannot be stored; the app goes on trying. */
export function draftsUnsavedText(reason: string): string {
  return "Die Prüfungen konnten nicht gesichert werden; es wird weiter versucht. Bis dahin bleiben die letzten Änderungen über einen Neustart nicht erhalten: " + reason;
}

export type DraftState = "waiting" | "processing" | "ready" | "committing";

export interface ReviewDraft {
  name: string;
  size: number;
  addedAt: number;
  state: DraftState;
  units: KnowledgeUnit[];
  duplicates: DuplicateHint[];
  rejected: number | null;
  pages: number | null;
  leftOut: string;
  kept: string[];
  hintsAt: number | null;
  /** The units a commit under way sends, by id; null for all of them. */
  sending: string[] | null;
  /** What text recognition did, where the backend said; null where it did not. */
  ocrPages: number | null;
  emptyPages: number | null;
  ocrNote: string | null;
  /** The host's entry for the file, so that a file never sent can come back; null when it has none. */
  source: string | null;
}

// A commit under way (or whose answer never came) counts as not yet done: it comes
// back as unclear, and the knowledge base tells whether it landed.
function draftState(item: IngestItem): DraftState | undefined {
  switch (item.status) {
    case "queued":
    case "unsent":
      return "waiting";
    case "processing":
    case "interrupted":
      return "processing";
    case "ready":
      return "ready";
    case "committing":
    case "unclear":
      return "committing";
    default:
      return undefined;
  }
}

/** The item's draft, or undefined when nothing of it is kept. */
export function draftOf(item: IngestItem): ReviewDraft | undefined {
  const state = draftState(item);
  if (state === undefined) return undefined;
  const reviewed = state === "ready" || state === "committing";
  return {
    name: item.name,
    size: item.size,
    addedAt: item.addedAt,
    state,
    units: reviewed ? item.units : [],
    duplicates: reviewed ? item.duplicates : [],
    rejected: item.rejected,
    pages: item.pages,
    leftOut: item.leftOut ?? "",
    kept: reviewed ? item.kept : [],
    hintsAt: item.hintsAt ?? null,
    sending: state === "committing" ? (item.sending ?? null) : null,
    ocrPages: item.ocrPages ?? null,
    emptyPages: item.emptyPages ?? null,
    ocrNote: item.ocrNote ?? null,
    source: item.source ?? null,
  };
}

/** Whether two drafts hold the same; the lists are compared as the same lists. */
export function sameDraft(a: ReviewDraft | undefined, b: ReviewDraft | undefined): boolean {
  if (a === undefined || b === undefined) return a === b;
  return (Object.keys(a) as (keyof ReviewDraft)[]).every((key) => a[key] === b[key]);
}

const count = v.nullish(v.number(), null);
const draftRecord = v.looseObject({
  name: v.string(),
  size: v.number(),
  addedAt: v.optional(v.number(), 0),
  // "pending" is how an earlier version kept a file waiting or under way.
  state: v.picklist(["waiting", "processing", "ready", "committing", "pending"]),
  units: v.array(v.unknown()),
  duplicates: v.array(v.unknown()),
  rejected: count,
  pages: count,
  leftOut: v.optional(v.string(), ""),
  kept: v.optional(v.array(v.string()), []),
  hintsAt: v.nullish(v.number(), null),
  sending: v.nullish(v.array(v.string()), null),
  ocrPages: count,
  emptyPages: count,
  ocrNote: v.nullish(v.string(), null),
  source: v.nullish(v.string(), null),
});

// The drafts file is outside input too: a draft that cannot be read is dropped, and so
// is a unit or hint of one. Units come back as they were kept, null members included,
// since they go back to the backend unchanged.
export function restoredItem({ id, draft: stored }: StoredDraft): IngestItem | undefined {
  const parsed = v.safeParse(draftRecord, stored);
  if (!parsed.success) return undefined;
  const draft = parsed.output;
  const base = {
    id,
    name: draft.name,
    size: draft.size,
    addedAt: draft.addedAt,
    rejected: draft.rejected,
    pages: draft.pages,
    leftOut: draft.leftOut,
    ocrPages: draft.ocrPages ?? undefined,
    emptyPages: draft.emptyPages ?? undefined,
    ocrNote: draft.ocrNote ?? undefined,
    units: [],
    duplicates: [],
    kept: [],
    source: draft.source ?? undefined,
  };
  if (draft.state === "waiting") return { ...base, status: "unsent", error: NEVER_SENT };
  if (draft.state === "processing" || draft.state === "pending") return { ...base, status: "interrupted", error: NOT_FINISHED };
  const units = checkListAsReceived(knowledgeUnit, draft.units).items;
  const duplicates = checkList(duplicateHint, draft.duplicates).items;
  return {
    ...base,
    status: draft.state === "committing" ? "unclear" : "ready",
    units,
    duplicates,
    kept: draft.kept,
    hintsAt: draft.hintsAt ?? undefined,
    sending: draft.state === "committing" ? (draft.sending ?? undefined) : undefined,
    // The knowledge base may have changed since the hints were made.
    hintsUnconfirmed: duplicates.length > 0,
  };
}

// Files added together share their time; the counter in their ids tells their order.
const counterOf = (id: string) => Number(/^f(\d+)_/.exec(id)?.[1] ?? NaN);
function addedOrder(a: IngestItem, b: IngestItem): number {
  const byCounter = counterOf(a.id) - counterOf(b.id);
  return a.addedAt - b.addedAt || (Number.isNaN(byCounter) ? a.id.localeCompare(b.id) : byCounter);
}

/** The restored items in the order they were added. */
export function restoredItems(stored: readonly StoredDraft[]): IngestItem[] {
  return stored
    .map(restoredItem)
    .filter((item): item is IngestItem => item !== undefined)
    .sort(addedOrder);
}

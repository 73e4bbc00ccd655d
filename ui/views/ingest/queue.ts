// The queue's list operations and the changes that backend answers make to an
// item. Every update addresses its item by id and merges only the fields it
// names, so a late answer never overwrites other fields, never revives a
// removed item and never reorders the list.
import { failureKind, type CommitResult, type KnowledgeUnit, type PreviewResult } from "@client/backend";
import type { StreamEvent } from "@client/events";
import { failureMessage } from "@ui/components/failure-message";
import type { UnitEdit } from "@ui/components/unit-edit";
import { duplicateIndex } from "./duplicates";
import type { IngestItem } from "./ingest-item";

export type ItemChanges = Partial<Omit<IngestItem, "id">>;

/** Fixed changes, or changes worked out from the item's current state. */
export type ItemUpdate = ItemChanges | ((item: IngestItem) => ItemChanges);

// Hands back the same list when the item is gone, so nothing re-renders.
export function updateItem(items: IngestItem[], id: string, update: ItemUpdate): IngestItem[] {
  const at = items.findIndex((entry) => entry.id === id);
  if (at < 0) return items;
  const item = items[at];
  const changes = typeof update === "function" ? update(item) : update;
  const next = items.slice();
  next[at] = { ...item, ...changes };
  return next;
}

export function removeItem(items: IngestItem[], id: string): IngestItem[] {
  return items.filter((item) => item.id !== id);
}

export function firstQueued(items: readonly IngestItem[]): IngestItem | undefined {
  return items.find((item) => item.status === "queued");
}

/** A reviewed item with something left to commit. */
export function canCommit(item: IngestItem): boolean {
  return item.status === "ready" && item.units.length > 0;
}

/** The item's units with a duplicate hint that the user has not kept deliberately. */
export function unkeptDuplicates(item: IngestItem): KnowledgeUnit[] {
  const hints = duplicateIndex(item.duplicates);
  return item.units.filter((unit) => hints.has(unit.id) && !item.kept.includes(unit.id));
}

/** What the bulk commit sends of an item: its units without the unkept duplicates. */
export function bulkUnits(item: IngestItem): KnowledgeUnit[] {
  const duplicates = new Set(unkeptDuplicates(item).map((unit) => unit.id));
  return item.units.filter((unit) => !duplicates.has(unit.id));
}

/** The items the bulk commit takes: reviewed, with something left once duplicates are out. */
export function bulkCommitItems(items: readonly IngestItem[]): IngestItem[] {
  return items.filter((item) => canCommit(item) && bulkUnits(item).length > 0);
}

/** The failure is the user's own stop, not a fault. */
export const wasCancelled = (reason: unknown) => failureKind(reason) === "cancelled";

// An answer that never came, or came broken, leaves open whether the backend stored
// the units; a refusal or a call that never went out does not.
export function commitMayHaveLanded(reason: unknown): boolean {
  const kind = failureKind(reason);
  return kind === "unreachable" || kind === "broke-off" || kind === "bad-answer" || kind === "too-large";
}

const START_PROGRESS = "Start…";
const FAILURE_FALLBACK = "Fehler";
const COMMIT_FAILURE_FALLBACK = "Übernahme fehlgeschlagen.";

export const processingChanges: ItemChanges = {
  status: "processing",
  progress: START_PROGRESS,
  sent: 0,
  error: undefined,
};

// An event without a label text clears the label, so the row shows the size again.
export function progressChanges(event: StreamEvent): ItemChanges {
  const label = typeof event.label === "string" && event.label !== "" ? event.label : undefined;
  return { progress: label };
}

export function sentChanges(share: number): ItemChanges {
  return { sent: share };
}

/** The result, with hints as of `now`. */
export function readyChanges(result: PreviewResult, now: number): ItemChanges {
  return {
    status: "ready",
    units: result.units,
    duplicates: result.duplicates,
    pages: result.pages,
    rejected: result.rejected_verbatim,
    ocrPages: result.ocr_pages,
    emptyPages: result.empty_pages,
    ocrNote: result.ocr_note,
    progress: undefined,
    sent: undefined,
    leftOut: result.leftOut,
    kept: [],
    hintsAt: now,
    hintsUnconfirmed: false,
  };
}

/** A processing call that failed or was stopped: there is nothing to review. */
export function failedChanges(reason: unknown): ItemChanges {
  const stopped = { progress: undefined, sent: undefined };
  if (wasCancelled(reason)) return { ...stopped, status: "cancelled", error: undefined };
  return { ...stopped, status: "error", error: failureMessage(reason, FAILURE_FALLBACK) };
}

/** Sends the file again, from the start. */
export const retryChanges: ItemChanges = { status: "queued", error: undefined, progress: undefined, sent: undefined };

// A new attempt clears the notices of the one before.
export const committingChanges: ItemChanges = { status: "committing", error: undefined, notice: undefined };

export function committedChanges(result: CommitResult, notice?: string): ItemChanges {
  return { status: "committed", added: result.added, notice };
}

// A refused commit gives the review back instead of ending it: the units with every
// edit stay, so do their drafts, and the commit can be sent again. One whose answer
// never came is unclear until the knowledge base tells.
export function commitFailedChanges(reason: unknown): ItemChanges {
  if (commitMayHaveLanded(reason)) return { status: "unclear", error: undefined };
  return { status: "ready", error: failureMessage(reason, COMMIT_FAILURE_FALLBACK) };
}

// The item's duplicate hints stay as they are: a hint whose unit is gone counts
// for nothing.
export function withoutUnit(unitId: string): (item: IngestItem) => ItemChanges {
  return (item) => ({
    units: item.units.filter((unit) => unit.id !== unitId),
    kept: item.kept.filter((id) => id !== unitId),
  });
}

export function withUnitEdit(unitId: string, edit: UnitEdit): (item: IngestItem) => ItemChanges {
  return (item) => ({
    units: item.units.map((unit): KnowledgeUnit => (unit.id === unitId ? { ...unit, ...edit } : unit)),
  });
}

/** Keeps a unit with a hint for the bulk commit too, or leaves it out again. */
export function withKept(unitId: string, keep: boolean): (item: IngestItem) => ItemChanges {
  return (item) => ({ kept: keep ? [...new Set([...item.kept, unitId])] : item.kept.filter((id) => id !== unitId) });
}

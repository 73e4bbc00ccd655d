// The queue's list operations and the changes that backend answers make to an
// item. Every update addresses its item by id and merges only the fields it
// names, so a late answer never overwrites other fields, never revives a
// removed item and never reorders the list.
import type { CommitResult, KnowledgeUnit, PreviewResult } from "@client/backend";
import type { StreamEvent } from "@client/events";
import { failureMessage } from "@ui/components/failure-message";
import type { IngestItem } from "./ingest-item";
import type { UnitEdit } from "@ui/components/unit-edit";

export type ItemChanges = Partial<Omit<IngestItem, "id" | "file">>;

/** Fixed changes, or changes worked out from the item's current state. */
export type ItemUpdate = ItemChanges | ((item: IngestItem) => ItemChanges);

// Hands back the same list when the item is gone, so nothing re-renders.
export function updateItem(items: IngestItem[], id: string, update: ItemUpdate): IngestItem[] {
  const item = items.find((entry) => entry.id === id);
  if (item === undefined) return items;
  const changes = typeof update === "function" ? update(item) : update;
  return items.map((entry) => (entry === item ? { ...item, ...changes } : entry));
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

export function bulkCommitItems(items: readonly IngestItem[]): IngestItem[] {
  return items.filter(canCommit);
}

const START_PROGRESS = "Start…";
const FAILURE_FALLBACK = "Fehler";
const COMMIT_FAILURE_FALLBACK = "Übernahme fehlgeschlagen.";

export const processingChanges: ItemChanges = { status: "processing", progress: START_PROGRESS };

// An event without a label text clears the label, so the row shows the size again.
export function progressChanges(event: StreamEvent): ItemChanges {
  const label = typeof event.label === "string" && event.label !== "" ? event.label : undefined;
  return { progress: label };
}

export function readyChanges(result: PreviewResult): ItemChanges {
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
    leftOut: result.leftOut,
  };
}

// A new attempt clears the notice of the one before.
export const committingChanges: ItemChanges = { status: "committing", error: undefined };

export function committedChanges(result: CommitResult): ItemChanges {
  return { status: "committed", added: result.added };
}

/** A processing call that failed: there is nothing to review. */
export function failedChanges(reason: unknown): ItemChanges {
  return { status: "error", error: failureMessage(reason, FAILURE_FALLBACK), progress: undefined };
}

// A failed commit gives the review back instead of ending it: the units with every
// edit stay, so do their drafts, and the commit can be sent again.
export function commitFailedChanges(reason: unknown): ItemChanges {
  return { status: "ready", error: failureMessage(reason, COMMIT_FAILURE_FALLBACK) };
}

// The item's duplicate hints stay as they are: a hint whose unit is gone counts
// for nothing.
export function withoutUnit(unitId: string): (item: IngestItem) => ItemChanges {
  return (item) => ({ units: item.units.filter((unit) => unit.id !== unitId) });
}

export function withUnitEdit(unitId: string, edit: UnitEdit): (item: IngestItem) => ItemChanges {
  return (item) => ({
    units: item.units.map((unit): KnowledgeUnit => (unit.id === unitId ? { ...unit, ...edit } : unit)),
  });
}

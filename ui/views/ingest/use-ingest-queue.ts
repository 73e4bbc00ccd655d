import { useEffect, useState } from "react";
import { commitUnits, processFile } from "@client/backend";
import { nextIngestNumber } from "./ingest-counter";
import { queuedItems, type IngestItem } from "./ingest-item";
import {
  bulkCommitItems,
  canCommit,
  commitFailedChanges,
  committedChanges,
  committingChanges,
  failedChanges,
  firstQueued,
  processingChanges,
  progressChanges,
  readyChanges,
  removeItem,
  updateItem,
  withoutUnit,
  withUnitEdit,
  type ItemUpdate,
} from "./queue";
import { useAnnounce } from "@ui/components/announce-context";
import type { UnitEdit } from "@ui/components/unit-edit";
import { committedText } from "./review-texts";
import { useReviewDrafts } from "./use-review-drafts";

export interface IngestQueue {
  items: IngestItem[];
  /** Appends one queued item per file and hands back the new items. */
  add: (files: readonly File[]) => IngestItem[];
  remove: (id: string) => void;
  commit: (item: IngestItem) => void;
  commitAll: () => void;
  discardUnit: (id: string, unitId: string) => void;
  editUnit: (id: string, unitId: string, edit: UnitEdit) => void;
  /** Why the reviews are not kept across a restart, or "". */
  draftsNotice: string;
}

// The queue lives only as long as the view. Nothing is cancelled: answers that
// arrive for a removed item, or after the view is gone, change nothing.
export function useIngestQueue(): IngestQueue {
  const [items, setItems] = useState<IngestItem[]>([]);
  // Set while one processing call runs, even when its item has been removed,
  // so that files are sent strictly one at a time.
  const [busy, setBusy] = useState(false);
  const announce = useAnnounce();

  // Previews not yet committed outlive the view and the program.
  const draftsNotice = useReviewDrafts(items, (restored) => setItems((current) => [...restored, ...current]));

  const update = (id: string, changes: ItemUpdate) => setItems((current) => updateItem(current, id, changes));

  // Runs after every change of the list and after each processing call.
  useEffect(() => {
    if (busy) return;
    const next = firstQueued(items);
    if (next === undefined) return;
    setBusy(true);
    update(next.id, processingChanges);
    processFile(next.file, (event) => update(next.id, progressChanges(event)))
      .then(
        (result) => update(next.id, readyChanges(result)),
        (reason: unknown) => update(next.id, failedChanges(reason)),
      )
      .finally(() => setBusy(false));
  }, [items, busy]);

  function add(files: readonly File[]): IngestItem[] {
    const added = queuedItems(files, nextIngestNumber, Date.now);
    if (added.length > 0) setItems((current) => [...current, ...added]);
    return added;
  }

  // Sends the units as they stand now; edits made while the call runs stay local.
  function commit(item: IngestItem) {
    if (!canCommit(item)) return;
    update(item.id, committingChanges);
    commitUnits(item.units).then(
      (result) => {
        update(item.id, committedChanges(result));
        // Withdrawn by the review panel when the result takes the focus there.
        announce(item.file.name + ": " + committedText(result.added), item.id);
      },
      (reason: unknown) => update(item.id, commitFailedChanges(reason)),
    );
  }

  return {
    items,
    add,
    remove: (id) => setItems((current) => removeItem(current, id)),
    commit,
    // Side by side, in list order, without waiting for one another.
    commitAll: () => bulkCommitItems(items).forEach(commit),
    discardUnit: (id, unitId) => update(id, withoutUnit(unitId)),
    editUnit: (id, unitId, edit) => update(id, withUnitEdit(unitId, edit)),
    draftsNotice,
  };
}

// The ingest queue of a signed-in session: the files, their uploads one at a time,
// their reviews and commits. The main layout holds it, so the work goes on while the
// user is in another view; the ingest view and the sidebar only read it and ask it
// to act. Each item's draft is kept as it changes, so that nothing reviewed is lost
// to a close, a crash or a restart.
import { commitUnits, processFile, type KnowledgeUnit } from "@client/backend";
import type { DraftSaverOptions } from "@client/drafts";
import { handBackSources, recordCommittedUnits, type HandedFile } from "@client/sources";
import type { Announce } from "@ui/components/announce-context";
import type { UnitEdit } from "@ui/components/unit-edit";
import { hintsConfirmed, kbIndex, unclearCheckFailed, unclearResolved } from "./commit-check";
import { nextIngestNumber } from "./ingest-counter";
import { canSendAgain, queuedItems, type IngestItem } from "./ingest-item";
import { listEveryUnit } from "./kb-units";
import {
  bulkCommitItems,
  bulkUnits,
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
  retryChanges,
  sentChanges,
  updateItem,
  withKept,
  withoutUnit,
  withUnitEdit,
  type ItemUpdate,
} from "./queue";
import { QueueDrafts } from "./queue-drafts";
import { addedText, bulkCommittedText, leftOutText, removedText } from "./queue-texts";
import { notSentAgainText } from "./review-drafts";
import { commitFailedText, committedText } from "./review-texts";

export interface IngestState {
  items: readonly IngestItem[];
  selectedId?: string;
  /** The item removed last, while its removal can be undone. */
  removed?: IngestItem;
  /** Why the reviews are not (all) kept across a restart, or "". */
  draftsNotice: string;
}

export interface IngestStoreOptions {
  now?: () => number;
  nextCounter?: () => number;
  /** How long a removal can be undone. */
  undoMs?: number;
  drafts?: DraftSaverOptions;
}

const UNDO_MS = 10_000;

export class IngestStore {
  private state: IngestState = { items: [], draftsNotice: "" };
  private readonly listeners = new Set<() => void>();
  private readonly drafts: QueueDrafts;
  // The upload under way, also when its item has been removed: files go one at a time.
  private processing: { id: string; stop: AbortController } | undefined;
  private removedAt = -1;
  private undoTimer: ReturnType<typeof setTimeout> | undefined;
  private undoHeld = false;
  private started = false;
  private stopped = false;
  private announce: Announce = () => {};
  private readonly now: () => number;
  private readonly nextCounter: () => number;
  private readonly undoMs: number;

  constructor(options: IngestStoreOptions = {}) {
    this.now = options.now ?? Date.now;
    this.nextCounter = options.nextCounter ?? nextIngestNumber;
    this.undoMs = options.undoMs ?? UNDO_MS;
    this.drafts = new QueueDrafts((draftsNotice) => this.set({ draftsNotice }), options.drafts);
  }

  // --- reading ---------------------------------------------------------------

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly snapshot = (): IngestState => this.state;

  setAnnounce(announce: Announce): void {
    this.announce = announce;
  }

  // --- the session -------------------------------------------------------------

  /** Brings the kept reviews back and checks them against the knowledge base; once. */
  start(): void {
    if (this.started) return;
    this.started = true;
    void this.restore();
  }

  /** Ends the session: the upload under way stops; commits under way go on unseen. */
  dispose(): void {
    this.stopped = true;
    this.processing?.stop.abort();
    this.finishRemoval();
    this.drafts.dispose();
  }

  private async restore() {
    const restored = await this.drafts.load();
    if (this.stopped) return;
    // Restored items come first, before any added meanwhile, in their own order.
    if (restored.length > 0) {
      this.set({ items: [...restored, ...this.state.items] });
      if (this.state.selectedId === undefined) this.set({ selectedId: restored[0].id });
    }
    for (const item of this.state.items) this.drafts.keep(item);
    const toCheck = restored.filter((item) => item.status === "unclear" || item.hintsUnconfirmed === true);
    await Promise.all([
      toCheck.length > 0 ? this.checkAgainstKb(toCheck.map((item) => item.id)) : undefined,
      this.bringBackUnsent(restored),
    ]);
  }

  // Files the program ended before sending come back from the host when it can still
  // read them unchanged (receiveFiles then sends them); the others say why not.
  private async bringBackUnsent(restored: readonly IngestItem[]) {
    const unsent = restored.filter((item) => item.source !== undefined && canSendAgain(item));
    if (unsent.length === 0) return;
    const answers = await handBackSources(unsent.map((item) => item.source as string)).catch(() => []);
    for (const { source, state } of answers) {
      const why = notSentAgainText(state);
      if (why === undefined) continue;
      for (const item of unsent) if (item.source === source) this.update(item.id, { error: why });
    }
  }

  // --- adding and processing ---------------------------------------------------

  /**
   * Queues files from wherever they come (the chooser, a drop, a watched folder) and
   * hands back the new items; the first of them is selected when nothing is.
   */
  addFiles(files: readonly File[]): IngestItem[] {
    const added = queuedItems(files, this.nextCounter, this.now);
    if (added.length === 0) return added;
    this.set({
      items: [...this.state.items, ...added],
      selectedId: this.state.selectedId ?? added[0].id,
    });
    for (const item of added) this.drafts.keep(item);
    this.announce(addedText(added.map((item) => item.name)));
    this.pump();
    return added;
  }

  /**
   * Takes files the host handed over: one brought back after a restart is sent again in
   * its own item; the others (a watched folder's) are queued like dropped files.
   */
  receiveFiles(files: readonly File[], handed: ReadonlyArray<HandedFile | undefined>): void {
    const fresh: File[] = [];
    const sources: Array<string | undefined> = [];
    files.forEach((file, at) => {
      const source = handed[at]?.source;
      const waiting = this.state.items.find((item) => source !== undefined && item.source === source && canSendAgain(item));
      if (waiting) return this.retry(waiting.id, file);
      fresh.push(file);
      sources.push(source);
    });
    const added = this.addFiles(fresh);
    this.attachSources(added.map((item, at) => [item.id, sources[at]] as const));
  }

  /** Notes the host's entry of each item's file, where it has one. */
  attachSources(sources: ReadonlyArray<readonly [id: string, source: string | undefined]>): void {
    for (const [id, source] of sources) if (source !== undefined) this.update(id, { source });
  }

  /** Stops the item's upload, or the processing of its file. */
  cancel(id: string): void {
    if (this.processing?.id === id) this.processing.stop.abort();
  }

  /**
   * Sends a file that failed, was stopped or never went out again, from the start: the
   * file at hand, or `file` when it is read anew (one brought back after a restart).
   */
  retry(id: string, file?: File): void {
    const item = this.item(id);
    const again = file ?? item?.file;
    if (item === undefined || again === undefined || !canSendAgain(item)) return;
    this.update(id, { ...retryChanges, file: again, size: again.size });
    this.pump();
  }

  // The first queued item, when no upload is under way.
  private pump() {
    if (this.processing !== undefined || this.stopped) return;
    const next = firstQueued(this.state.items);
    if (next?.file === undefined) return;
    const { id } = next;
    const stop = new AbortController();
    this.processing = { id, stop };
    this.update(id, processingChanges);
    let shownPercent = 0;
    const onSent = (share: number) => {
      // Whole percents: the row need not be drawn anew for every packet.
      const percent = Math.floor(share * 100);
      if (percent !== shownPercent) this.update(id, sentChanges((shownPercent = percent) / 100));
    };
    processFile(next.file, (event) => this.update(id, progressChanges(event)), { onSent, signal: stop.signal })
      .then(
        (result) => this.update(id, readyChanges(result, this.now())),
        (reason: unknown) => this.update(id, failedChanges(reason)),
      )
      .finally(() => {
        this.processing = undefined;
        this.pump();
      });
  }

  // --- reviewing --------------------------------------------------------------

  select(id: string | undefined): void {
    this.set({ selectedId: id });
  }

  discardUnit(id: string, unitId: string): void {
    this.update(id, withoutUnit(unitId));
  }

  editUnit(id: string, unitId: string, edit: UnitEdit): void {
    this.update(id, withUnitEdit(unitId, edit));
  }

  /** Keeps a unit the knowledge base may hold already for the bulk commit, or not. */
  keepUnit(id: string, unitId: string, keep: boolean): void {
    this.update(id, withKept(unitId, keep));
  }

  // --- committing -------------------------------------------------------------

  /** Commits the item's units as they stand now; edits made meanwhile stay local. */
  commit(id: string): void {
    const item = this.item(id);
    if (item && canCommit(item)) void this.send(item, item.units);
  }

  /**
   * Commits every reviewed item side by side, without the units marked as already in
   * the knowledge base that the user did not keep; says how many it left out.
   */
  commitAll(): void {
    const items = bulkCommitItems(this.state.items);
    let leftOut = 0;
    for (const item of items) {
      const units = bulkUnits(item);
      const left = item.units.length - units.length;
      leftOut += left;
      void this.send(item, units, left > 0 ? leftOutText(left) : undefined);
    }
    // Each file's result is said as it arrives; what was left out only here.
    if (leftOut > 0) this.announce(bulkCommittedText(items.length, leftOut));
  }

  // The draft says "committing" before the units go: should the answer never come,
  // the next start asks the knowledge base instead of offering the commit again.
  private async send(item: IngestItem, units: KnowledgeUnit[], notice?: string) {
    const sending = units.length === item.units.length ? undefined : units.map((unit) => unit.id);
    this.update(item.id, { ...committingChanges, sending });
    await this.drafts.flush();
    try {
      const result = await commitUnits(units);
      this.update(item.id, { ...committedChanges(result, notice), sending: undefined });
      // Where the units came from, for "Quelle öffnen"; without it they open nothing.
      if (item.source) void recordCommittedUnits(item.source, units.map((unit) => unit.id)).catch(() => {});
      // Withdrawn by the review panel when the result takes the focus there.
      if (this.item(item.id)) this.announce(item.name + ": " + committedText(result.added), item.id);
    } catch (reason) {
      this.update(item.id, commitFailedChanges(reason));
      const failed = this.item(item.id);
      // Said like a result, and withdrawn the same way when the failure takes the focus.
      if (failed?.status === "ready" && failed.error !== undefined) {
        this.announce(item.name + ": " + commitFailedText(failed.error), item.id);
      }
      if (failed?.status === "unclear") await this.checkAgainstKb([item.id]);
    }
  }

  /** Asks the knowledge base again whether an unclear commit landed. */
  recheck(id: string): void {
    if (this.item(id)?.status === "unclear") void this.checkAgainstKb([id]);
  }

  // Reads the whole knowledge base once for the given items: unclear commits are
  // resolved, restored duplicate hints confirmed or dropped.
  private async checkAgainstKb(ids: readonly string[]) {
    const unclear = ids.filter((id) => this.item(id)?.status === "unclear");
    for (const id of unclear) this.update(id, { checking: true, error: undefined });
    try {
      const kb = kbIndex(await listEveryUnit());
      for (const id of ids) {
        const item = this.item(id);
        if (item?.hintsUnconfirmed) this.update(id, (current) => hintsConfirmed(current, kb));
        if (item?.status === "unclear") {
          this.update(id, (current) => unclearResolved(current, kb));
          const notice = this.item(id)?.notice;
          if (notice) this.announce(item.name + ": " + notice, id);
        }
      }
    } catch (reason) {
      // Hints that could not be confirmed stay marked with their time.
      for (const id of unclear) {
        this.update(id, unclearCheckFailed(reason));
        const item = this.item(id);
        if (item?.error !== undefined) this.announce(item.name + ": " + item.error, id);
      }
    }
  }

  // --- removing ---------------------------------------------------------------

  /** Removes the item; it can be brought back for a while (undoRemove). */
  remove(id: string): void {
    const at = this.state.items.findIndex((item) => item.id === id);
    if (at < 0) return;
    this.finishRemoval();
    const item = this.state.items[at];
    // A file whose upload is stopped comes back as stopped, to be sent again.
    if (this.processing?.id === id) this.processing.stop.abort();
    this.removedAt = at;
    this.set({
      items: removeItem([...this.state.items], id),
      removed: item.status === "processing" ? { ...item, status: "cancelled", progress: undefined, sent: undefined } : item,
      selectedId: this.state.selectedId === id ? undefined : this.state.selectedId,
    });
    this.announce(removedText(item.name));
    this.armUndo();
  }

  /** Brings the item removed last back to its place, selected. */
  undoRemove(): void {
    const item = this.state.removed;
    if (item === undefined) return;
    clearTimeout(this.undoTimer);
    const items = [...this.state.items];
    items.splice(Math.min(this.removedAt, items.length), 0, item);
    this.set({ items, removed: undefined, selectedId: item.id });
    this.drafts.keep(item);
    this.pump();
  }

  /** While the user is at the undo offer, it does not go away. */
  holdUndo(hold: boolean): void {
    this.undoHeld = hold;
    this.armUndo();
  }

  private armUndo() {
    clearTimeout(this.undoTimer);
    if (this.state.removed !== undefined && !this.undoHeld) this.undoTimer = setTimeout(() => this.finishRemoval(), this.undoMs);
  }

  // The removal stands: the item's draft goes.
  private finishRemoval() {
    clearTimeout(this.undoTimer);
    const item = this.state.removed;
    if (item === undefined) return;
    this.drafts.drop(item.id);
    this.set({ removed: undefined });
  }

  // --- state ------------------------------------------------------------------

  private item(id: string): IngestItem | undefined {
    return this.state.items.find((item) => item.id === id);
  }

  private update(id: string, update: ItemUpdate) {
    if (this.stopped) return;
    const items = updateItem(this.state.items as IngestItem[], id, update);
    if (items === this.state.items) return;
    this.set({ items });
    const item = this.item(id);
    if (item) this.drafts.keep(item);
  }

  private set(changes: Partial<IngestState>) {
    this.state = { ...this.state, ...changes };
    for (const listener of this.listeners) listener();
  }
}

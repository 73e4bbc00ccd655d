// The ingest queue's side of the review drafts: loads them once per sign-in, then
// keeps each item's draft as the item changes, one item at a time. A change that
// leaves an item's draft as it was (a progress label) stores nothing.
import { currentDraftsOwner, DraftSaver, keepsDrafts, loadReviewDrafts, type DraftSaverOptions } from "@client/drafts";
import { failureMessage } from "@ui/components/failure-message";
import type { IngestItem } from "./ingest-item";
import { draftOf, draftsUnreadText, draftsUnsavedText, restoredItems, sameDraft, type ReviewDraft } from "./review-drafts";

const UNKNOWN_REASON = "unbekannter Fehler";

export class QueueDrafts {
  private saver: DraftSaver | undefined;
  // The draft of each item as last handed to the saver.
  private readonly kept = new Map<string, ReviewDraft>();
  private notice = "";

  constructor(
    private readonly onNotice: (notice: string) => void,
    private readonly saverOptions: DraftSaverOptions = {},
  ) {}

  /**
   * The items kept for the signed-in backend and account; from then on every kept
   * change is stored. When they cannot be read, nothing is stored either: storing now
   * could overwrite drafts that are only unreadable. Outside the desktop host there
   * is nothing to load and nothing missing.
   */
  async load(): Promise<IngestItem[]> {
    if (!keepsDrafts()) return [];
    try {
      const owner = await currentDraftsOwner();
      const restored = restoredItems(await loadReviewDrafts(owner));
      for (const item of restored) {
        const draft = draftOf(item);
        if (draft) this.kept.set(item.id, draft);
      }
      this.saver = new DraftSaver(owner, {
        ...this.saverOptions,
        onFailing: (reason) => this.say(reason === "" ? "" : draftsUnsavedText(reason)),
      });
      return restored;
    } catch (reason) {
      this.say(draftsUnreadText(failureMessage(reason, UNKNOWN_REASON)));
      return [];
    }
  }

  /** Stores the item's draft when it changed; an item with nothing to keep loses its draft. */
  keep(item: IngestItem): void {
    if (this.saver === undefined) return;
    const draft = draftOf(item);
    if (sameDraft(draft, this.kept.get(item.id))) return;
    if (draft === undefined) {
      this.kept.delete(item.id);
      this.saver.remove(item.id);
    } else {
      this.kept.set(item.id, draft);
      this.saver.put(item.id, draft);
    }
  }

  drop(id: string): void {
    if (this.saver === undefined || !this.kept.delete(id)) return;
    this.saver.remove(id);
  }

  /** Settles once what was kept so far is stored, or its storing failed once. */
  flush(): Promise<void> {
    return this.saver?.flush() ?? Promise.resolve();
  }

  dispose(): void {
    const saver = this.saver;
    this.saver = undefined;
    // What the user did last is still stored; nothing after it.
    void saver?.flush().then(() => saver.dispose());
  }

  private say(notice: string) {
    if (notice === this.notice) return;
    this.notice = notice;
    this.onNotice(notice);
  }
}

// Saving drafts item by item: a change of one item sends that item's draft only, a
// moment later, so that a burst of changes goes in one message; never the whole set.
// A save that fails is tried again, later and later, until it goes through, and the
// saver says so meanwhile.
import { failureText } from "@client/failure";
import { saveDraftChanges, type DraftChange, type DraftsOwner } from "@client/host/services/drafts";

export interface DraftSaverOptions {
  /** How long a change waits for the changes that follow it. */
  delayMs?: number;
  /** The waits before each new attempt after a failure; the last one repeats. */
  retryDelaysMs?: readonly number[];
  /**
   * Most characters of drafts in one message. Three bytes a character at most keep it
   * well below the 16 MiB one message to the host may hold.
   */
  maxMessageCharacters?: number;
  /** Hears the failure text while saves fail, and "" once everything is saved again. */
  onFailing?: (reason: string) => void;
  /** Where the changes go; the host's drafts file unless a test says otherwise. */
  send?: (owner: DraftsOwner, changes: DraftChange[]) => Promise<void>;
}

const DEFAULT_RETRIES = [1000, 2000, 5000, 10000, 30000];

export class DraftSaver {
  // The latest draft of each item not yet saved (null: remove it), in the order changed.
  private readonly pending = new Map<string, unknown>();
  private timer: ReturnType<typeof setTimeout> | undefined;
  private sending = false;
  private failures = 0;
  private failing = "";
  private waiters: (() => void)[] = [];
  private disposed = false;
  private readonly delayMs: number;
  private readonly retryDelaysMs: readonly number[];
  private readonly maxMessageCharacters: number;
  private readonly send: (owner: DraftsOwner, changes: DraftChange[]) => Promise<void>;

  constructor(
    private readonly owner: DraftsOwner,
    private readonly options: DraftSaverOptions = {},
  ) {
    this.delayMs = options.delayMs ?? 40;
    this.retryDelaysMs = options.retryDelaysMs ?? DEFAULT_RETRIES;
    this.maxMessageCharacters = options.maxMessageCharacters ?? 4 * 1024 * 1024;
    this.send = options.send ?? saveDraftChanges;
  }

  /** Stores `draft` as the item's draft, soon. */
  put(id: string, draft: unknown): void {
    this.change(id, draft);
  }

  remove(id: string): void {
    this.change(id, null);
  }

  /**
   * Saves what is waiting now, without the delay. Settles once nothing waits any more,
   * or once an attempt has failed (the saver goes on trying by itself).
   */
  flush(): Promise<void> {
    if (this.pending.size === 0 && !this.sending) return Promise.resolve();
    const settled = new Promise<void>((resolve) => this.waiters.push(resolve));
    if (!this.sending && this.failures === 0) this.schedule(0);
    return settled;
  }

  /** Stops; what still waits is not saved. */
  dispose(): void {
    this.disposed = true;
    clearTimeout(this.timer);
    this.wake();
  }

  private change(id: string, draft: unknown) {
    if (this.disposed) return;
    // A later change of the item goes to the end, as its latest.
    this.pending.delete(id);
    this.pending.set(id, draft);
    if (!this.sending && this.failures === 0) this.schedule(this.delayMs);
  }

  private schedule(delay: number) {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => void this.sendSome(), delay);
  }

  private wake() {
    const waiters = this.waiters;
    this.waiters = [];
    for (const resolve of waiters) resolve();
  }

  // One message of changes, in the order they were made, up to the size of a message;
  // always at least one change.
  private nextBatch(): DraftChange[] {
    const batch: DraftChange[] = [];
    let characters = 0;
    for (const [id, draft] of this.pending) {
      const size = JSON.stringify(draft)?.length ?? 4;
      if (batch.length > 0 && characters + size > this.maxMessageCharacters) break;
      batch.push({ id, draft });
      characters += size;
    }
    return batch;
  }

  private async sendSome() {
    if (this.disposed || this.sending || this.pending.size === 0) return;
    this.sending = true;
    const batch = this.nextBatch();
    try {
      await this.send(this.owner, batch);
      // What changed again while the message was under way waits for the next one.
      for (const change of batch) if (this.pending.get(change.id) === change.draft) this.pending.delete(change.id);
      this.failures = 0;
      this.report("");
    } catch (reason) {
      this.failures++;
      this.report(failureText(reason));
      this.wake();
    } finally {
      this.sending = false;
    }
    if (this.disposed) return;
    if (this.failures > 0) {
      this.schedule(this.retryDelaysMs[Math.min(this.failures, this.retryDelaysMs.length) - 1] ?? 1000);
    } else if (this.pending.size > 0) {
      this.schedule(0);
    } else {
      this.wake();
    }
  }

  private report(failing: string) {
    if (failing === this.failing) return;
    this.failing = failing;
    this.options.onFailing?.(failing);
  }
}

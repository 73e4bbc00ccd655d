// The ask view's conversations for one sign-in, kept by the main layout so that an
// answer goes on streaming while the user is in another view, and kept by the host
// across restarts. The view renders a snapshot and is told when an answer settles.
import { askQuestion, brokeOff } from "@client/backend";
import { failureText } from "@client/failure";
import { insideDesktopHost } from "@client/host/bridge";
import {
  forgetConversations,
  keepExchange,
  loadConversations,
  type ConversationOwner,
  type DroppedExchange,
} from "@client/host/services/conversations";
import { backendBaseUrl, loadSettings } from "@client/settings";
import { NO_ANSWER, withPiece } from "./answer-text";
import { newId, type Conversation, type Exchange } from "./records";
import { readStoredConversations, storedForm } from "./stored";

export interface ConversationSnapshot {
  /** The history is being read; nothing may be asked yet. */
  readonly loading: boolean;
  /** The conversations with at least one exchange, the one last asked in at the end. */
  readonly conversations: readonly Conversation[];
  /** The conversation on screen: one of them, or a new one without exchanges yet. */
  readonly shown: Conversation;
  /** An answer is arriving (in whichever conversation). */
  readonly busy: boolean;
  /** Why the history could not be read or kept; "" while all is kept. */
  readonly historyFailure: string;
  /** How many of the oldest exchanges the host dropped in this run to stay within its size. */
  readonly dropped: number;
}

const FALLBACK_FAILURE = "Frage fehlgeschlagen";
// The host keeps a sign-in's history within 4 MiB and refuses a larger exchange: an
// answer of more characters is not sent again and again only to be refused.
const LARGEST_KEPT_ANSWER = 4 * 1024 * 1024;
const TOO_LARGE_TO_KEEP = "Diese Antwort ist zu groß für den Verlauf (über 4 MB).";
// While an answer arrives, what has arrived is kept this often, so that a crash loses
// little of it; a longer answer only once complete, since each keeping copies it whole
// and the copies of megabytes would stall the page while they are collected.
const KEEP_EVERY_MS = 2000;
const KEPT_WHILE_ARRIVING = 256 * 1024;

const emptyConversation = (): Conversation => ({ id: newId(), exchanges: [] });

export class ConversationKeeper {
  private snapshot: ConversationSnapshot = {
    loading: true,
    conversations: [],
    shown: emptyConversation(),
    busy: false,
    historyFailure: "",
    dropped: 0,
  };
  private readonly listeners = new Set<() => void>();
  private readonly settledListeners = new Set<(exchange: Exchange) => void>();
  private started: Promise<void> | undefined;
  private owner: ConversationOwner | undefined;
  private pendingKeep: ReturnType<typeof setTimeout> | undefined;
  private keepLater: (() => void) | undefined;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    void this.start();
    return () => this.listeners.delete(listener);
  };

  readonly current = (): ConversationSnapshot => this.snapshot;

  /** Tells `listener` of each answer that completed, failed or broke off. */
  onSettled(listener: (exchange: Exchange) => void): () => void {
    this.settledListeners.add(listener);
    return () => this.settledListeners.delete(listener);
  }

  /**
   * Asks the trimmed question in the conversation on screen; nothing while busy or for
   * blanks. Asked while the history is read, it is asked once it has been read.
   */
  ask(question: string): void {
    const trimmed = question.trim();
    const { loading, busy, shown } = this.snapshot;
    if (trimmed === "" || busy) return;
    if (loading) {
      void this.start().then(() => this.ask(question));
      return;
    }
    const exchange: Exchange = {
      id: newId(),
      askedAt: new Date().toISOString(),
      question: trimmed,
      text: NO_ANSWER,
      sources: [],
      sourcesLeftOut: "",
      state: "answering",
      failure: "",
    };
    const conversation = shown.id;
    const historyFailure = this.snapshot.historyFailure === TOO_LARGE_TO_KEEP ? "" : this.snapshot.historyFailure;
    this.put(conversation, exchange, { busy: true, historyFailure });
    this.keep(conversation, exchange.id);

    let received = NO_ANSWER;
    let receivedLength = 0;
    let arrived = false;
    const change = (changes: Partial<Exchange>) => {
      this.change(conversation, exchange.id, changes);
      if (receivedLength > LARGEST_KEPT_ANSWER && this.snapshot.historyFailure === "") {
        this.update({ historyFailure: TOO_LARGE_TO_KEEP });
      }
      if (receivedLength <= KEPT_WHILE_ARRIVING) this.keepSoon(conversation, exchange.id);
      else this.keepLater = undefined;
    };
    askQuestion(
      trimmed,
      (sources) => {
        arrived = true;
        change({ sources: sources.items, sourcesLeftOut: sources.leftOut });
      },
      (piece) => {
        arrived = true;
        received = withPiece(received, piece);
        receivedLength += piece.length;
        change({ text: received });
      },
    ).then(
      () => this.settle(conversation, exchange.id, { state: "answered" }, receivedLength <= LARGEST_KEPT_ANSWER),
      (reason: unknown) => {
        const failure = failureText(reason) || FALLBACK_FAILURE;
        const state = arrived && brokeOff(reason) ? "cut-off" : "failed";
        this.settle(conversation, exchange.id, { state, failure }, receivedLength <= LARGEST_KEPT_ANSWER);
      },
    );
  }

  /** Shows a new, empty conversation; the one on screen stays in the history. */
  startNew(): void {
    if (this.snapshot.shown.exchanges.length === 0) return;
    this.update({ shown: emptyConversation() });
  }

  /** Shows the conversation of `id` from the history. */
  show(id: string): void {
    const found = this.snapshot.conversations.find((conversation) => conversation.id === id);
    if (found) this.update({ shown: found });
  }

  /** Removes every conversation of this sign-in, here and in the host's file; not while an answer arrives. */
  async forgetAll(): Promise<void> {
    if (this.snapshot.busy) return;
    if (this.owner) await forgetConversations(this.owner);
    this.update({ conversations: [], shown: emptyConversation(), historyFailure: "", dropped: 0 });
  }

  /** Reads the history, once; the layout starts it, so that it is there when the view opens. */
  start(): Promise<void> {
    this.started ??= this.read();
    return this.started;
  }

  private async read(): Promise<void> {
    // Outside the desktop host there is nowhere to keep a history: the view works as
    // it would, and nothing is missing.
    if (!insideDesktopHost()) {
      this.update({ loading: false });
      return;
    }
    try {
      const settings = await loadSettings();
      const owner = { backend: backendBaseUrl(settings), account: settings.email };
      const conversations = readStoredConversations(await loadConversations(owner));
      this.owner = owner;
      const latest = conversations[conversations.length - 1];
      this.update({ loading: false, conversations, shown: latest ?? this.snapshot.shown });
    } catch (reason) {
      // Nothing is kept then: keeping now could overwrite a history that is only unreadable.
      this.update({ loading: false, historyFailure: failureText(reason) });
    }
  }

  private update(changes: Partial<ConversationSnapshot>): void {
    this.snapshot = { ...this.snapshot, ...changes };
    for (const listener of this.listeners) listener();
  }

  // The exchange appended to its conversation, which becomes the latest, as in the host's file.
  private put(conversationId: string, exchange: Exchange, changes: Partial<ConversationSnapshot>): void {
    const { conversations, shown } = this.snapshot;
    const before = conversations.find((conversation) => conversation.id === conversationId) ??
      (shown.id === conversationId ? shown : { id: conversationId, exchanges: [] });
    const conversation = { id: conversationId, exchanges: [...before.exchanges, exchange] };
    this.update({
      ...changes,
      conversations: [...conversations.filter((each) => each.id !== conversationId), conversation],
      shown: shown.id === conversationId ? conversation : shown,
    });
  }

  private change(conversationId: string, exchangeId: string, changes: Partial<Exchange>): void {
    const replace = (conversation: Conversation): Conversation =>
      conversation.id !== conversationId
        ? conversation
        : {
            ...conversation,
            exchanges: conversation.exchanges.map((each) => (each.id === exchangeId ? { ...each, ...changes } : each)),
          };
    this.update({ conversations: this.snapshot.conversations.map(replace), shown: replace(this.snapshot.shown) });
  }

  private settle(conversationId: string, exchangeId: string, changes: Partial<Exchange>, keep: boolean): void {
    this.change(conversationId, exchangeId, changes);
    this.update({ busy: false });
    clearTimeout(this.pendingKeep);
    this.pendingKeep = undefined;
    this.keepLater = undefined;
    // Too long to keep, it is kept as its question with the reason, not as
    // interrupted: the start of it was kept already.
    this.keep(conversationId, exchangeId, keep ? {} : { text: NO_ANSWER, state: "failed", failure: TOO_LARGE_TO_KEEP });
    const settled = this.exchange(conversationId, exchangeId);
    if (settled) for (const listener of this.settledListeners) listener(settled);
  }

  private exchange(conversationId: string, exchangeId: string): Exchange | undefined {
    return this.snapshot.conversations
      .find((conversation) => conversation.id === conversationId)
      ?.exchanges.find((each) => each.id === exchangeId);
  }

  private keepSoon(conversationId: string, exchangeId: string): void {
    this.keepLater = () => this.keep(conversationId, exchangeId);
    if (this.pendingKeep !== undefined) return;
    this.pendingKeep = setTimeout(() => {
      this.pendingKeep = undefined;
      // Grown too long meanwhile, it waits for its end.
      this.keepLater?.();
      this.keepLater = undefined;
    }, KEEP_EVERY_MS);
  }

  private keep(conversationId: string, exchangeId: string, instead: Partial<Exchange> = {}): void {
    const owner = this.owner;
    const exchange = this.exchange(conversationId, exchangeId);
    if (!owner || !exchange) return;
    keepExchange(owner, conversationId, { ...storedForm({ ...exchange, ...instead }) }).then(
      (dropped) => {
        if (dropped.length > 0) this.drop(dropped);
        // Kept again, the history is whole, but for an answer too long for it: that
        // notice stays until the next question.
        const failure = this.snapshot.historyFailure;
        if (failure !== "" && failure !== TOO_LARGE_TO_KEEP) this.update({ historyFailure: "" });
      },
      (reason: unknown) => this.update({ historyFailure: failureText(reason) }),
    );
  }

  // What the host dropped goes here too, so that the screen shows what is kept.
  private drop(dropped: readonly DroppedExchange[]): void {
    const gone = new Set(dropped.map((each) => each.conversation + " " + each.exchange));
    const without = (conversation: Conversation): Conversation => ({
      ...conversation,
      exchanges: conversation.exchanges.filter((each) => !gone.has(conversation.id + " " + each.id)),
    });
    const conversations = this.snapshot.conversations.map(without).filter((each) => each.exchanges.length > 0);
    const shown = without(this.snapshot.shown);
    this.update({ conversations, shown, dropped: this.snapshot.dropped + dropped.length });
  }
}

// A stand-in for the desktop host's bridge in unit tests: an in-memory settings
// store and token credential behind the same commands the host answers, and any
// further command (the updater's, the process service's) answered by the test.
import type { HostBridge } from "@client/host/bridge";

export interface FakeHostCall {
  command: string;
  args: Record<string, unknown>;
}

/**
 * Answers one further command; `send` delivers a message on a channel that the page
 * passed among the arguments (such as the updater's "onEvent").
 */
export type FakeCommand = (
  args: Record<string, unknown>,
  send: (channel: unknown, message: unknown) => void,
) => unknown;

export interface FakeHost {
  /** The store's keys as the host holds them in memory. */
  store: Record<string, unknown>;
  /** The store's keys as last written to studio.json by an explicit save. */
  savedFile: Record<string, unknown> | undefined;
  credential: string | undefined;
  calls: FakeHostCall[];
  /** Commands that reject with the given text. */
  failures: Map<string, string>;
  /** Commands whose next answer waits for the promise (once). */
  holds: Map<string, Promise<void>>;
  /** Further commands and their answers. */
  commands: Map<string, FakeCommand>;
  /** The review drafts as the host holds them (FakeHostStart.drafts). */
  drafts: Record<string, Record<string, unknown>>;
}

export interface FakeHostStart {
  connection?: unknown;
  credential?: string;
  /** The host's reason when the session has no credential store and the token lives in memory. */
  keptForThisRunOnly?: string;
  /**
   * The review drafts file's members by "<backend> <account>", each the drafts of that
   * sign-in by item id; changed in place.
   */
  drafts?: Record<string, Record<string, unknown>>;
  /** The conversations file's members by "<backend> <account>"; changed in place. */
  conversations?: Record<string, StoredConversation[]>;
  /** Files the host saved in the download folder, by path; filled in place. */
  downloads?: Map<string, Uint8Array>;
}

export interface StoredConversation {
  id: string;
  exchanges: ({ id: string } & Record<string, unknown>)[];
}

// The host's keeping of an exchange: replaced or appended, its conversation the latest.
function keptExchange(history: StoredConversation[], args: Record<string, unknown>): StoredConversation[] {
  const exchange = args.exchange as StoredConversation["exchanges"][number];
  const before = history.find((each) => each.id === args.conversation);
  const exchanges = before?.exchanges.some((each) => each.id === exchange.id)
    ? before.exchanges.map((each) => (each.id === exchange.id ? exchange : each))
    : [...(before?.exchanges ?? []), exchange];
  return [...history.filter((each) => each !== before), { id: String(args.conversation), exchanges }];
}

// The host's ids of conversations and exchanges: they name files' members and must stay plain.
const isConversationId = (id: unknown) => typeof id === "string" && /^[A-Za-z0-9_-]{1,64}$/.test(id);
const strictBase64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

// The host's name for a download: its last path part, no control characters, no
// leading dots; and, where that is taken, the first free "name (n).ext".
function downloadName(suggested: string, taken: (name: string) => boolean): string {
  const lastPart = [...(suggested.split(/[/\\]/).pop() ?? "")].filter((c) => c.charCodeAt(0) >= 0x20).join("");
  const plain = lastPart.replace(/^[. ]+/, "") || "download";
  const dot = plain.lastIndexOf(".");
  const [stem, extension] = dot > 0 ? [plain.slice(0, dot), plain.slice(dot)] : [plain, ""];
  let name = plain;
  for (let n = 1; taken(name); n++) name = `${stem} (${n})${extension}`;
  return name;
}

// The host's reading of a drafts save: a list of changes, each naming its item.
function draftChanges(changes: unknown): { id: string; draft: unknown }[] {
  if (!Array.isArray(changes)) throw "invalid args `changes` for command `save_drafts`: expected a list";
  return changes.map((change: { id?: unknown; draft?: unknown } | null, index) => {
    if (typeof change?.id !== "string" || change.id === "") {
      throw `invalid args \`changes[${index}].id\` for command \`save_drafts\`: expected a non-empty text`;
    }
    return { id: change.id, draft: change.draft ?? null };
  });
}
const PARTS: Record<string, string[]> = { "store:read_with_token": ["store:load", "store:get", "credential:read"] };

// Values cross the bridge as JSON text, so nothing is shared with the page by reference.
const overWire = (value: unknown): unknown => (value === undefined ? null : JSON.parse(JSON.stringify(value)));

export function installFakeHost(start: FakeHostStart = {}): FakeHost {
  const host: FakeHost = {
    store: start.connection === undefined ? {} : { connection: overWire(start.connection) },
    savedFile: undefined,
    credential: start.credential,
    calls: [],
    failures: new Map(),
    holds: new Map(),
    commands: new Map(),
    drafts: start.drafts ?? {},
  };
  const channels = new Map<number, (message: unknown) => void>();
  const send = (channel: unknown, message: unknown) => {
    const id = (channel as { __orvalenChannel?: unknown } | null)?.__orvalenChannel;
    const deliver = typeof id === "number" ? channels.get(id) : undefined;
    if (!deliver) throw new Error("no such channel");
    deliver(overWire(message));
  };
  const signIn = (args: Record<string, unknown>) => String(args.backend) + " " + String(args.account);
  const open = new Map<number, { name: string; bytes: number[] }>();
  let downloadsBegun = 0;
  const downloadFolder = "/home/anna/Downloads/";
  const saved = start.downloads ?? new Map<string, Uint8Array>();
  const pending = (args: Record<string, unknown>) => {
    const file = open.get(Number(args.download));
    if (!file) throw "Dieser Download ist nicht (mehr) offen.";
    return file;
  };
  // One handle and store per settings file, as the host answers them: `store` and
  // `savedFile` are studio.json's, the one the page opens; other files are kept here.
  const storeHandles = new Map<string, number>();
  const otherStores = new Map<number, Record<string, unknown>>();
  const storeHandle = (path: string) => {
    if (!storeHandles.has(path)) storeHandles.set(path, storeHandles.size + 1);
    return storeHandles.get(path)!;
  };
  const storeOf = (args: Record<string, unknown>): Record<string, unknown> => {
    const rid = Number(args.rid);
    if (![...storeHandles.values()].includes(rid)) {
      throw `Es ist kein Einstellungsspeicher mit der Kennung ${String(args.rid)} geöffnet.`;
    }
    if (rid === storeHandles.get("studio.json")) return host.store;
    if (!otherStores.has(rid)) otherStores.set(rid, {});
    return otherStores.get(rid)!;
  };
  const answer = (command: string, args: Record<string, unknown>): unknown => {
    const further = host.commands.get(command);
    if (further) return further(args, send);
    switch (command) {
      case "store:load":
        return storeHandle(String(args.path));
      case "store:get":
        return storeOf(args)[String(args.key)] ?? null;
        return host.store[String(args.key)] ?? null;
      case "store:read_with_token": {
        const rid = storeHandle(String(args.path));
        return { rid, value: storeOf({ rid })[String(args.key)] ?? null, token: host.credential ?? null };
      }
      case "store:set":
        storeOf(args)[String(args.key)] = args.value;
        return null;
      case "store:save": {
        const saving = storeOf(args);
        if (saving === host.store) host.savedFile = overWire(host.store) as Record<string, unknown>;
        return null;
      }
      case "credential:read":
        return host.credential ?? null;
      case "credential:write":
        host.credential = String(args.token);
        return null;
      case "credential:remove":
        host.credential = undefined;
        return null;
      case "credential:keeping":
        return start.keptForThisRunOnly === undefined
          ? { remembered: true }
          : { remembered: false, reason: start.keptForThisRunOnly };
      case "tunnel_hint":
        return { platform: "linux" };
      // The whole sign-in in one page, in id order, as the host hands out a small file.
      case "load_drafts": {
        const drafts = start.drafts?.[signIn(args)] ?? {};
        const after = typeof args.after === "string" ? args.after : "";
        const ids = Object.keys(drafts).sort().filter((id) => id > after);
        return { drafts: ids.map((id) => ({ id, draft: drafts[id] })), next: null };
      }
      case "save_drafts": {
        const changes = draftChanges(args.changes);
        if (!start.drafts) throw "kein Datenordner";
        const key = signIn(args);
        const drafts = { ...start.drafts[key] };
        for (const { id, draft } of changes) {
          if (draft === null) delete drafts[id];
          else drafts[id] = draft;
        }
        if (Object.keys(drafts).length > 0) start.drafts[key] = drafts;
        else delete start.drafts[key];
        return null;
      }
      case "remove_drafts":
        delete start.drafts?.[signIn(args)];
        return null;
      case "conversations:load":
        return start.conversations?.[signIn(args)] ?? [];
      case "conversations:keep":
        if (!isConversationId(args.conversation) || !isConversationId((args.exchange as { id?: unknown } | null)?.id)) {
          throw "Unterhaltung und Frage brauchen eine gültige Kennung.";
        }
        if (!start.conversations) throw "kein Datenordner";
        start.conversations[signIn(args)] = keptExchange(start.conversations[signIn(args)] ?? [], args);
        return { dropped: [] };
      case "conversations:forget":
        delete start.conversations?.[signIn(args)];
        return null;
      case "downloads:begin":
        open.set(++downloadsBegun, { name: String(args.name), bytes: [] });
        return { download: downloadsBegun };
      case "downloads:append": {
        if (!strictBase64.test(String(args.bytes))) throw "Die Daten sind kein Base64.";
        pending(args).bytes.push(...Buffer.from(String(args.bytes), "base64"));
        return null;
      }
      case "downloads:finish": {
        const file = pending(args);
        open.delete(Number(args.download));
        const name = downloadName(file.name, (each) => saved.has(downloadFolder + each));
        saved.set(downloadFolder + name, new Uint8Array(file.bytes));
        return { path: downloadFolder + name, name };
      }
      case "downloads:cancel":
        open.delete(Number(args.download));
        return null;
      default:
        // The host's two refusals: a service command the page is not granted, a bare one it lacks.
        throw command.includes(":") ? `Command ${command} not allowed by ACL` : `Command ${command} not found`;
    }
  };
  const bridge: HostBridge = {
    async invoke(command, args = {}) {
      const sent = overWire(args) as Record<string, unknown>;
      host.calls.push({ command, args: sent });
      // A call that the host answers from several parts waits and fails as each would.
      for (const part of [command, ...(PARTS[command] ?? [])]) {
        const hold = host.holds.get(part);
        host.holds.delete(part);
        await hold;
        const failure = host.failures.get(part);
        if (failure !== undefined) throw failure;
      }
      return overWire(await answer(command, sent));
    },
    channel(onMessage) {
      const id = channels.size + 1;
      channels.set(id, onMessage);
      return { id, toJSON: () => ({ __orvalenChannel: id }) };
    },
  };
  window.__ORVALEN_IPC__ = bridge;
  return host;
}

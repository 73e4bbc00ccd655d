// The desktop host's contract as the page relies on it: sequences of bridge commands
// with the answers or refusals the host gives. The same table runs against the real
// host in the real window (tests/e2e/host/host-contract.e2e.test.ts), the unit tests'
// fake host (client/test-support/fake-host.ts) and the browser suites' fake bridge
// (tests/e2e/support/fake-bridge.ts), so the stand-ins cannot drift from the host.
//
// The cases run in order on one host; each keeps to keys, sign-ins and names of its
// own, so that none depends on another or on what the host held before (the token
// credential, which the desktop session keeps, is removed first).
import { expect } from "vitest";

/** An answer of an earlier step of the same case (its member `member`, when given). */
export interface Earlier {
  earlier: number;
  member?: string;
}

export function earlier(step: number, member?: string): Earlier {
  return member === undefined ? { earlier: step } : { earlier: step, member };
}

export interface Step {
  command: string;
  /** Values of earlier answers stand in place of their `earlier` markers. */
  args?: Record<string, unknown>;
  /** The answer; a marker, as in `args`, or a vitest matcher where it varies by host. */
  answers?: unknown;
  /** The text of the refusal, exactly. */
  refuses?: string;
}

export interface ContractCase {
  name: string;
  steps: Step[];
}

const exchange = (id: string, question: string) => ({ id, question, answer: "Antwort auf " + question, sources: [] });
const ownerOf = (account: string) => ({ backend: "http://127.0.0.1:8800", account });
const noDrafts = { drafts: [], next: null };
// Answers that differ from host to host: matchers (typed as the unknown answers they stand for).
const aNumber: unknown = expect.any(Number);
/** A file saved in the host's download folder, wherever that is. */
const savedAs = (name: string) => {
  const path: unknown = expect.stringMatching(new RegExp("/" + name.replace(/[.()]/g, "\\$&") + "$"));
  return { path, name };
};

export const contractCases: ContractCase[] = [
  {
    name: "a store is read once a run: loading its file again answers the same handle",
    steps: [
      { command: "store:load", args: { path: "vertrag.json" }, answers: aNumber },
      { command: "store:load", args: { path: "vertrag.json", options: { autoSave: true } }, answers: earlier(0) },
    ],
  },
  {
    name: "a store keeps each value as it crossed the bridge, and answers null for a key never set",
    steps: [
      { command: "store:load", args: { path: "werte.json" }, answers: aNumber },
      { command: "store:get", args: { rid: earlier(0), key: "nie gesetzt" }, answers: null },
      { command: "store:set", args: { rid: earlier(0), key: "verbindung", value: { email: "zoë@example.de", ports: [8800, 18800], leer: null } }, answers: null },
      { command: "store:get", args: { rid: earlier(0), key: "verbindung" }, answers: { email: "zoë@example.de", ports: [8800, 18800], leer: null } },
      { command: "store:set", args: { rid: earlier(0), key: "verbindung", value: "ersetzt" }, answers: null },
      { command: "store:get", args: { rid: earlier(0), key: "verbindung" }, answers: "ersetzt" },
      { command: "store:save", args: { rid: earlier(0) }, answers: null },
      { command: "store:get", args: { rid: earlier(0), key: "verbindung" }, answers: "ersetzt" },
    ],
  },
  {
    name: "each settings file is a store of its own",
    steps: [
      { command: "store:load", args: { path: "eins.json" }, answers: aNumber },
      { command: "store:load", args: { path: "zwei.json" }, answers: aNumber },
      { command: "store:set", args: { rid: earlier(0), key: "verbindung", value: "eins" }, answers: null },
      { command: "store:get", args: { rid: earlier(1), key: "verbindung" }, answers: null },
      { command: "store:get", args: { rid: earlier(0), key: "verbindung" }, answers: "eins" },
    ],
  },
  {
    name: "a store handle that was never answered is refused",
    steps: [
      { command: "store:get", args: { rid: 4711, key: "verbindung" }, refuses: "Es ist kein Einstellungsspeicher mit der Kennung 4711 geöffnet." },
      { command: "store:set", args: { rid: 4711, key: "verbindung", value: 1 }, refuses: "Es ist kein Einstellungsspeicher mit der Kennung 4711 geöffnet." },
      { command: "store:save", args: { rid: 4711 }, refuses: "Es ist kein Einstellungsspeicher mit der Kennung 4711 geöffnet." },
    ],
  },
  {
    name: "the settings and the token are read in one call, which opens the store as a load does",
    steps: [
      { command: "credential:write", args: { token: "lese-token" }, answers: null },
      { command: "store:read_with_token", args: { path: "zusammen.json", key: "verbindung" }, answers: { rid: aNumber, value: null, token: "lese-token" } },
      { command: "store:set", args: { rid: earlier(1, "rid"), key: "verbindung", value: { mode: "local" } }, answers: null },
      { command: "store:read_with_token", args: { path: "zusammen.json", key: "verbindung" }, answers: { rid: earlier(1, "rid"), value: { mode: "local" }, token: "lese-token" } },
      { command: "store:load", args: { path: "zusammen.json" }, answers: earlier(1, "rid") },
      { command: "credential:remove", answers: null },
    ],
  },
  {
    name: "the token credential holds the last token written until it is removed",
    // The session's keyring may hold a token of an earlier run: removed first.
    steps: [
      { command: "credential:remove", answers: null },
      { command: "credential:read", answers: null },
      { command: "credential:keeping", answers: { remembered: true } },
      { command: "credential:write", args: { token: "erstes-token" }, answers: null },
      { command: "credential:read", answers: "erstes-token" },
      { command: "credential:write", args: { token: "zweites-token" }, answers: null },
      { command: "credential:read", answers: "zweites-token" },
      { command: "credential:remove", answers: null },
      { command: "credential:read", answers: null },
      { command: "credential:remove", answers: null },
    ],
  },
  {
    name: "conversations are kept per sign-in, the one last kept in at the end, an exchange replaced by its id",
    steps: [
      { command: "conversations:load", args: ownerOf("vertrag@example.de"), answers: [] },
      { command: "conversations:keep", args: { ...ownerOf("vertrag@example.de"), conversation: "c1", exchange: exchange("e1", "Wann?") }, answers: { dropped: [] } },
      { command: "conversations:keep", args: { ...ownerOf("vertrag@example.de"), conversation: "c2", exchange: exchange("e2", "Wo?") }, answers: { dropped: [] } },
      { command: "conversations:keep", args: { ...ownerOf("vertrag@example.de"), conversation: "c1", exchange: exchange("e1", "Wann genau?") }, answers: { dropped: [] } },
      { command: "conversations:load", args: ownerOf("andere@example.de"), answers: [] },
      {
        command: "conversations:load",
        args: ownerOf("vertrag@example.de"),
        answers: [
          { id: "c2", exchanges: [exchange("e2", "Wo?")] },
          { id: "c1", exchanges: [exchange("e1", "Wann genau?")] },
        ],
      },
      { command: "conversations:forget", args: ownerOf("vertrag@example.de"), answers: null },
      { command: "conversations:load", args: ownerOf("vertrag@example.de"), answers: [] },
      { command: "conversations:forget", args: ownerOf("vertrag@example.de"), answers: null },
    ],
  },
  {
    name: "a conversation or exchange without a proper id is refused and nothing is kept",
    steps: [
      { command: "conversations:keep", args: { ...ownerOf("kennung@example.de"), conversation: "../c1", exchange: exchange("e1", "Was?") }, refuses: "Unterhaltung und Frage brauchen eine gültige Kennung." },
      { command: "conversations:keep", args: { ...ownerOf("kennung@example.de"), conversation: "c1", exchange: exchange("e 1", "Was?") }, refuses: "Unterhaltung und Frage brauchen eine gültige Kennung." },
      { command: "conversations:load", args: ownerOf("kennung@example.de"), answers: [] },
    ],
  },
  {
    name: "review drafts are kept per sign-in and item in the items' order, a null draft removing its item",
    steps: [
      { command: "load_drafts", args: ownerOf("entwurf@example.de"), answers: noDrafts },
      {
        command: "save_drafts",
        args: { ...ownerOf("entwurf@example.de"), changes: [{ id: "b2", draft: { text: "Zwei" } }, { id: "a1", draft: { text: "Eins", tags: ["ä"] } }] },
        answers: null,
      },
      {
        command: "load_drafts",
        args: ownerOf("entwurf@example.de"),
        answers: { drafts: [{ id: "a1", draft: { text: "Eins", tags: ["ä"] } }, { id: "b2", draft: { text: "Zwei" } }], next: null },
      },
      { command: "load_drafts", args: { ...ownerOf("entwurf@example.de"), after: "a1" }, answers: { drafts: [{ id: "b2", draft: { text: "Zwei" } }], next: null } },
      { command: "load_drafts", args: ownerOf("andere@example.de"), answers: noDrafts },
      { command: "save_drafts", args: { ...ownerOf("entwurf@example.de"), changes: [{ id: "a1", draft: null }, { id: "b2", draft: { text: "Zwei, neu" } }] }, answers: null },
      { command: "load_drafts", args: ownerOf("entwurf@example.de"), answers: { drafts: [{ id: "b2", draft: { text: "Zwei, neu" } }], next: null } },
      { command: "remove_drafts", args: ownerOf("entwurf@example.de"), answers: null },
      { command: "load_drafts", args: ownerOf("entwurf@example.de"), answers: noDrafts },
    ],
  },
  {
    name: "a save of drafts with a change that names no item is refused as a whole",
    steps: [
      {
        command: "save_drafts",
        args: { ...ownerOf("ohne-kennung@example.de"), changes: [{ id: "a1", draft: { text: "Eins" } }, { draft: { text: "Zwei" } }] },
        refuses: "invalid args `changes[1].id` for command `save_drafts`: expected a non-empty text",
      },
      {
        command: "save_drafts",
        args: { ...ownerOf("ohne-kennung@example.de"), changes: "alles" },
        refuses: "invalid args `changes` for command `save_drafts`: expected a list",
      },
      { command: "load_drafts", args: ownerOf("ohne-kennung@example.de"), answers: noDrafts },
    ],
  },
  {
    name: "a download is saved in the download folder under a free plain name",
    steps: [
      { command: "downloads:begin", args: { name: "vertrag.md" }, answers: { download: aNumber } },
      { command: "downloads:append", args: { download: earlier(0, "download"), bytes: "SGFsbG8g" }, answers: null },
      { command: "downloads:append", args: { download: earlier(0, "download"), bytes: "V2VsdA==" }, answers: null },
      { command: "downloads:finish", args: { download: earlier(0, "download") }, answers: savedAs("vertrag.md") },
      { command: "downloads:begin", args: { name: "vertrag.md" }, answers: { download: aNumber } },
      { command: "downloads:finish", args: { download: earlier(4, "download") }, answers: savedAs("vertrag (1).md") },
      { command: "downloads:begin", args: { name: "../../.vertrag-versteckt" }, answers: { download: aNumber } },
      { command: "downloads:finish", args: { download: earlier(6, "download") }, answers: savedAs("vertrag-versteckt") },
      { command: "downloads:finish", args: { download: earlier(6, "download") }, refuses: "Dieser Download ist nicht (mehr) offen." },
    ],
  },
  {
    name: "a cancelled download is gone, and bytes that are no base64 are refused",
    steps: [
      { command: "downloads:begin", args: { name: "abgebrochen.json" }, answers: { download: aNumber } },
      { command: "downloads:append", args: { download: earlier(0, "download"), bytes: "kein base64!" }, refuses: "Die Daten sind kein Base64." },
      { command: "downloads:cancel", args: { download: earlier(0, "download") }, answers: null },
      { command: "downloads:append", args: { download: earlier(0, "download"), bytes: "eA==" }, refuses: "Dieser Download ist nicht (mehr) offen." },
      { command: "downloads:cancel", args: { download: earlier(0, "download") }, answers: null },
    ],
  },
  {
    name: "the page learns which platform's tunnel command to show",
    steps: [{ command: "tunnel_hint", answers: { platform: "linux" } }],
  },
  {
    name: "a command the page is not granted, or the host does not have, is refused by name",
    steps: [
      { command: "store:vergessen", args: {}, refuses: "Command store:vergessen not allowed by ACL" },
      { command: "updater:download", args: { rid: 1, onEvent: null }, refuses: "Command updater:download not allowed by ACL" },
      { command: "open_tunel", args: {}, refuses: "Command open_tunel not found" },
    ],
  },
];

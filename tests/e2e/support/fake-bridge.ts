// A stand-in for the desktop host's bridge inside a browser page: the settings store,
// the token credential, the review drafts, the conversations and the saved downloads,
// kept in the page's localStorage so that a reload (a "restart") finds what was saved;
// and the watched folders and the sources of units, as given.
export interface FakeHostState {
  store: Record<string, unknown>;
  savedFile: Record<string, unknown> | null;
  credential: string | null;
  drafts?: Record<string, Record<string, unknown>>;
  conversations?: Record<string, { id: string; exchanges: { id: string }[] }[]>;
  /** Files saved in the download folder: path → their bytes as a Latin-1 text. */
  downloads?: Record<string, string>;
  /** What the host says of the watched folders ({folders, limit}). */
  watched?: unknown;
  /** Where the file of each unit stands: unit id → "present", "moved" or "changed". */
  sourceStates?: Record<string, string>;
}

export function fakeBridgeScript(initial: FakeHostState): string {
  return `(() => {
    const key = "orvalen-fake-host";
    if (!localStorage.getItem(key)) localStorage.setItem(key, ${JSON.stringify(JSON.stringify(initial))});
    const read = () => JSON.parse(localStorage.getItem(key));
    const write = (state) => localStorage.setItem(key, JSON.stringify(state));
    const answers = {
      "store:load": () => 1,
      "store:get": (args) => read().store[args.key] ?? null,
      "store:set": (args) => { const s = read(); s.store[args.key] = args.value; write(s); return null; },
      "store:save": () => { const s = read(); s.savedFile = JSON.parse(JSON.stringify(s.store)); write(s); return null; },
      "credential:read": () => read().credential,
      "store:read_with_token": (args) => ({ rid: 1, value: read().store[args.key] ?? null, token: read().credential }),
      "credential:write": (args) => { const s = read(); s.credential = args.token; write(s); return null; },
      "credential:remove": () => { const s = read(); s.credential = null; write(s); return null; },
      // Per backend address and account, one draft per item, as the host keeps them.
      "load_drafts": (args) => {
        const drafts = (read().drafts ?? {})[args.backend + " " + args.account] ?? {};
        return { drafts: Object.keys(drafts).sort().map((id) => ({ id, draft: drafts[id] })), next: null };
      },
      "save_drafts": (args) => {
        const s = read();
        s.drafts = s.drafts ?? {};
        const key = args.backend + " " + args.account;
        const drafts = s.drafts[key] ?? {};
        for (const change of args.changes) {
          if (change.draft === null) delete drafts[change.id];
          else drafts[change.id] = change.draft;
        }
        if (Object.keys(drafts).length > 0) s.drafts[key] = drafts;
        else delete s.drafts[key];
        write(s);
        return null;
      },
      "conversations:load": (args) => (read().conversations ?? {})[args.backend + " " + args.account] ?? [],
      "conversations:keep": (args) => {
        const s = read();
        s.conversations = s.conversations ?? {};
        const key = args.backend + " " + args.account;
        const history = s.conversations[key] ?? [];
        const before = history.find((c) => c.id === args.conversation);
        const exchanges = (before?.exchanges ?? []).filter((e) => e.id !== args.exchange.id);
        const at = (before?.exchanges ?? []).findIndex((e) => e.id === args.exchange.id);
        exchanges.splice(at < 0 ? exchanges.length : at, 0, args.exchange);
        s.conversations[key] = [...history.filter((c) => c !== before), { id: args.conversation, exchanges }];
        write(s);
        return { dropped: [] };
      },
      "conversations:forget": (args) => { const s = read(); delete (s.conversations ?? {})[args.backend + " " + args.account]; write(s); return null; },
      "downloads:begin": (args) => { open.push({ name: args.name, bytes: "" }); return { download: open.length }; },
      "downloads:append": (args) => { open[args.download - 1].bytes += atob(args.bytes); return null; },
      "downloads:finish": (args) => {
        const s = read();
        s.downloads = s.downloads ?? {};
        const path = "/home/kim/Downloads/" + open[args.download - 1].name;
        s.downloads[path] = open[args.download - 1].bytes;
        write(s);
        return { path, name: open[args.download - 1].name };
      },
      "downloads:cancel": () => null,
      "downloads:open_folder": () => null,
      "sources:follow": () => read().watched ?? { folders: [], limit: 20 },
      "sources:status": (args) => Object.fromEntries(
        args.units.filter((unit) => (read().sourceStates ?? {})[unit])
          .map((unit) => [unit, { source: "s-" + unit, name: unit, state: read().sourceStates[unit] }])),
      "sources:take_handed": () => [],
      "sources:open": () => null,
    };
    const open = [];
    window.__ORVALEN_IPC__ = {
      invoke(command, args) {
        const answer = answers[command];
        if (!answer) return Promise.reject("Command " + command + " not found");
        return Promise.resolve(JSON.parse(JSON.stringify(answer(args ?? {}) ?? null)));
      },
      channel() { return { id: 0, toJSON() { return { __orvalenChannel: 0 }; } }; },
    };
  })();`;
}

export const fakeHostStateScript = `JSON.parse(localStorage.getItem("orvalen-fake-host"))`;

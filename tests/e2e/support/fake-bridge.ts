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
    // One handle and store per settings file and run, as the host answers them:
    // the state's store is studio.json's, the one the page opens; others are kept here.
    const storeHandles = new Map();
    const otherStores = new Map();
    const storeHandle = (path) => {
      if (!storeHandles.has(path)) storeHandles.set(path, storeHandles.size + 1);
      return storeHandles.get(path);
    };
    // The store a call names, and how to keep a change of it.
    const storeOf = (args) => {
      if (![...storeHandles.values()].includes(args.rid)) throw "Es ist kein Einstellungsspeicher mit der Kennung " + args.rid + " geöffnet.";
      if (args.rid === storeHandles.get("studio.json")) {
        const s = read();
        return { values: s.store, keep: () => write(s), save: () => { s.savedFile = JSON.parse(JSON.stringify(s.store)); write(s); } };
      }
      if (!otherStores.has(args.rid)) otherStores.set(args.rid, {});
      return { values: otherStores.get(args.rid), keep: () => {}, save: () => {} };
    };
    const isConversationId = (id) => typeof id === "string" && /^[A-Za-z0-9_-]{1,64}$/.test(id);
    const open = new Map();
    let downloadsBegun = 0;
    const pending = (args) => {
      if (!open.has(args.download)) throw "Dieser Download ist nicht (mehr) offen.";
      return open.get(args.download);
    };
    // The host's name for a download: its last path part without control characters or
    // leading dots, and where that is taken, the first free "name (n).ext".
    const downloadName = (suggested, taken) => {
      const plain = [...suggested.split(/[\\\\/]/).pop()].filter((c) => c.charCodeAt(0) >= 0x20).join("").replace(/^[. ]+/, "") || "download";
      const dot = plain.lastIndexOf(".");
      const [stem, extension] = dot > 0 ? [plain.slice(0, dot), plain.slice(dot)] : [plain, ""];
      let name = plain;
      for (let n = 1; taken(name); n++) name = stem + " (" + n + ")" + extension;
      return name;
    };
    const answers = {
      "store:load": (args) => storeHandle(args.path),
      "store:get": (args) => storeOf(args).values[args.key] ?? null,
      "store:set": (args) => { const store = storeOf(args); store.values[args.key] = args.value; store.keep(); return null; },
      "store:save": (args) => { storeOf(args).save(); return null; },
      "credential:read": () => read().credential,
      "credential:keeping": () => ({ remembered: true }),
      "store:read_with_token": (args) => {
        const rid = storeHandle(args.path);
        return { rid, value: storeOf({ rid }).values[args.key] ?? null, token: read().credential };
      },
      "credential:write": (args) => { const s = read(); s.credential = args.token; write(s); return null; },
      "credential:remove": () => { const s = read(); s.credential = null; write(s); return null; },
      // Per backend address and account, one draft per item, as the host keeps them.
      "load_drafts": (args) => {
        const drafts = (read().drafts ?? {})[args.backend + " " + args.account] ?? {};
        const ids = Object.keys(drafts).sort().filter((id) => id > (args.after ?? ""));
        return { drafts: ids.map((id) => ({ id, draft: drafts[id] })), next: null };
      },
      "save_drafts": (args) => {
        if (!Array.isArray(args.changes)) throw "invalid args \`changes\` for command \`save_drafts\`: expected a list";
        args.changes.forEach((change, index) => {
          if (typeof change?.id !== "string" || change.id === "") {
            throw "invalid args \`changes[" + index + "].id\` for command \`save_drafts\`: expected a non-empty text";
          }
        });
        const s = read();
        s.drafts = s.drafts ?? {};
        const key = args.backend + " " + args.account;
        const drafts = s.drafts[key] ?? {};
        for (const change of args.changes) {
          if ((change.draft ?? null) === null) delete drafts[change.id];
          else drafts[change.id] = change.draft;
        }
        if (Object.keys(drafts).length > 0) s.drafts[key] = drafts;
        else delete s.drafts[key];
        write(s);
        return null;
      },
      "remove_drafts": (args) => { const s = read(); delete (s.drafts ?? {})[args.backend + " " + args.account]; write(s); return null; },
      "conversations:load": (args) => (read().conversations ?? {})[args.backend + " " + args.account] ?? [],
      "conversations:keep": (args) => {
        if (!isConversationId(args.conversation) || !isConversationId(args.exchange?.id)) throw "Unterhaltung und Frage brauchen eine gültige Kennung.";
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
      "downloads:begin": (args) => { open.set(++downloadsBegun, { name: args.name, bytes: "" }); return { download: downloadsBegun }; },
      "downloads:append": (args) => {
        if (!/^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/.test(args.bytes)) throw "Die Daten sind kein Base64.";
        pending(args).bytes += atob(args.bytes);
        return null;
      },
      "downloads:finish": (args) => {
        const file = pending(args);
        open.delete(args.download);
        const s = read();
        s.downloads = s.downloads ?? {};
        const name = downloadName(file.name, (each) => "/home/kim/Downloads/" + each in s.downloads);
        s.downloads["/home/kim/Downloads/" + name] = file.bytes;
        write(s);
        return { path: "/home/kim/Downloads/" + name, name };
      },
      "downloads:cancel": (args) => { open.delete(args.download); return null; },
      "downloads:open_folder": () => null,
      "tunnel_hint": () => ({ platform: "linux" }),
      "sources:follow": () => read().watched ?? { folders: [], limit: 20 },
      "sources:status": (args) => Object.fromEntries(
        args.units.filter((unit) => (read().sourceStates ?? {})[unit])
          .map((unit) => [unit, { source: "s-" + unit, name: unit, state: read().sourceStates[unit] }])),
      "sources:take_handed": () => [],
      "sources:open": () => null,
    };
    window.__ORVALEN_IPC__ = {
      invoke(command, args) {
        const answer = answers[command];
        // The host's two refusals: a service command the page is not granted, a bare one it lacks.
        if (!answer) return Promise.reject("Command " + command + (command.includes(":") ? " not allowed by ACL" : " not found"));
        try {
          return Promise.resolve(JSON.parse(JSON.stringify(answer(args ?? {}) ?? null)));
        } catch (refusal) {
          return Promise.reject(refusal);
        }
      },
      channel() { return { id: 0, toJSON() { return { __orvalenChannel: 0 }; } }; },
    };
  })();`;
}

export const fakeHostStateScript = `JSON.parse(localStorage.getItem("orvalen-fake-host"))`;

// @ts-check
// The services' page-side interfaces as one global object, for pages that want them
// without a bundler: `__ORVALEN__.store.load({ path })`,
// `__ORVALEN__.updater.downloadAndInstall({ rid, onEvent: (event) => … })`. The
// application's own page imports its own modules instead. The host writes the list of
// granted commands in place of the empty one below.
(() => {
  "use strict";
  const ipc = window.__ORVALEN_IPC__;
  if (!ipc || window.__ORVALEN__) return;
  // [name, [names of channel arguments]] of every command a page may call.
  /** @type {[string, string[]][]} */
  const commands = [] /* granted commands */;
  /** @type {(text: string) => string} */
  const camelCase = (text) => text.replace(/_([a-z])/g, (_, /** @type {string} */ letter) => letter.toUpperCase());
  /** @type {Record<string, Record<string, (args?: object) => Promise<unknown>>>} */
  const api = {};
  for (const [name, channels] of commands) {
    const [service = "", command = ""] = name.split(":");
    api[service] = api[service] || {};
    api[service][camelCase(command)] = (args) => {
      const sent = /** @type {Record<string, unknown>} */ (Object.assign({}, args));
      for (const key of channels) {
        const value = sent[key];
        if (typeof value === "function") sent[key] = ipc.channel(/** @type {(message: unknown) => void} */ (value));
      }
      return ipc.invoke(name, sent);
    };
  }
  for (const service of Object.values(api)) Object.freeze(service);
  Object.defineProperty(window, "__ORVALEN__", { value: Object.freeze(api) });
})();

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
  const commands = [] /* granted commands */;
  const camelCase = (text) => text.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase());
  const api = {};
  for (const [name, channels] of commands) {
    const [service, command] = name.split(":");
    api[service] = api[service] || {};
    api[service][camelCase(command)] = (args) => {
      const sent = Object.assign({}, args);
      for (const key of channels) {
        if (typeof sent[key] === "function") sent[key] = ipc.channel(sent[key]);
      }
      return ipc.invoke(name, sent);
    };
  }
  for (const service of Object.values(api)) Object.freeze(service);
  Object.defineProperty(window, "__ORVALEN__", { value: Object.freeze(api) });
})();

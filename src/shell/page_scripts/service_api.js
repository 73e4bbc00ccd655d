// The services' page-side interfaces as one global object, for pages that want them
// without a bundler. The application's own page imports its own modules instead.
(() => {
  "use strict";
  const ipc = window.__ORVALEN_IPC__;
  if (!ipc || window.__ORVALEN__) return;
  const command = (service, name) => (args) => ipc.invoke(service + ":" + name, args || {});
  const api = {
    shell: { open: (path) => ipc.invoke("shell:open", { path }) },
    store: {
      load: command("store", "load"),
      get: command("store", "get"),
      set: command("store", "set"),
      save: command("store", "save"),
    },
    credential: {
      read: command("credential", "read"),
      write: command("credential", "write"),
      remove: command("credential", "remove"),
    },
    updater: {
      check: command("updater", "check"),
      downloadAndInstall: (rid, onEvent) =>
        ipc.invoke("updater:download_and_install", { rid, onEvent: ipc.channel(onEvent) }),
    },
    process: {
      exit: (code) => ipc.invoke("process:exit", { code: code || 0 }),
      restart: command("process", "restart"),
    },
  };
  Object.defineProperty(window, "__ORVALEN__", { value: Object.freeze(api) });
})();

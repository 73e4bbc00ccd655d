// @ts-check
// Links that ask for a new window with an external address go to the external opener
// instead of navigating the application window.
(() => {
  "use strict";
  const ipc = window.__ORVALEN_IPC__;
  if (!ipc) return;
  const external = /^(https?:\/\/|mailto:|tel:)/;
  const install = () => {
    document.body.addEventListener("click", (event) => {
      let element = event.target instanceof Element ? event.target : null;
      while (element && element.nodeName !== "A") element = element.parentElement;
      if (!(element instanceof HTMLAnchorElement)) return;
      const href = element.getAttribute("href") || "";
      if (href !== "" && external.test(href) && element.target === "_blank") {
        event.preventDefault();
        ipc.invoke("shell:open", { path: href }).catch(() => {});
      }
    });
  };
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", install, { once: true });
  } else {
    install();
  }
})();

// @ts-check
// The bridge relay of the Windows web view, injected at document start: it carries
// the bridge's requests over the web-message channel and hands the answers back. That
// web view has no script world of its own for it, so the host does not take the
// document's word for anything: it judges each message by the sender the web view
// reports and by its own record of the committed document.
(() => {
  "use strict";
  const webview = window.chrome && window.chrome.webview;
  if (!webview || window !== window.top) return;
  const REQUEST = "orvalen:bridge-request";
  const REPLY = "orvalen:bridge-reply";
  /** @type {(id: unknown, fields: { answer: string } | { transportError: string }) => boolean} */
  const answer = (id, fields) =>
    window.dispatchEvent(new CustomEvent(REPLY, { detail: JSON.stringify({ id, ...fields }) }));

  window.addEventListener(REQUEST, (event) => {
    let request;
    try {
      request = /** @type {{ id?: unknown, message?: unknown } | null} */ (
        JSON.parse(/** @type {CustomEvent<string>} */ (event).detail)
      );
    } catch {
      return;
    }
    if (!request || typeof request.message !== "string") return;
    try {
      webview.postMessage(JSON.stringify({ id: request.id, message: request.message }));
    } catch (error) {
      const message = error && typeof error === "object" && "message" in error ? error.message : undefined;
      answer(request.id, { transportError: String(message ? message : error) });
    }
  });

  // Files the page received from a drop or its chooser: posted beside a message of
  // their own, the runtime hands the host their paths.
  window.addEventListener("orvalen:files-reached", (event) => {
    const detail = /** @type {{ route?: unknown, files?: unknown } | null} */ (
      /** @type {CustomEvent<unknown>} */ (event).detail
    );
    if (!detail || !Array.isArray(detail.files) || typeof webview.postMessageWithAdditionalObjects !== "function") return;
    const route = detail.route === "drop" ? "drop" : "chooser";
    try {
      webview.postMessageWithAdditionalObjects(JSON.stringify({ filesReached: route }), /** @type {unknown[]} */ (detail.files));
    } catch {
      // A runtime without it: the host does not learn of these files.
    }
  });

  // The host answers {id, answer} with the envelope as text, and hands files over as
  // file handles beside {handedFiles: count}.
  webview.addEventListener("message", (event) => {
    const reply = /** @type {{ id?: unknown, answer?: unknown, handedFiles?: unknown } | null} */ (event.data);
    if (reply && typeof reply.handedFiles === "number") {
      const handles = Array.from(event.additionalObjects || []);
      window.dispatchEvent(new CustomEvent("orvalen:files-handed", { detail: { count: handles.length, handles } }));
      return;
    }
    if (!reply || typeof reply.answer !== "string") return;
    answer(reply.id, { answer: reply.answer });
  });
})();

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

  // The host answers {id, answer} with the envelope as text.
  webview.addEventListener("message", (event) => {
    const reply = /** @type {{ id?: unknown, answer?: unknown } | null} */ (event.data);
    if (!reply || typeof reply.answer !== "string") return;
    answer(reply.id, { answer: reply.answer });
  });
})();

// @ts-check
// The bridge relay, injected at document start into the main frame only, in the
// bridge's own script world: the page's scripts can neither see nor change it, and
// only this world may post to the host's message handler. It tells the host which
// document a command comes from, so the host never has to guess from the view's
// address, which moves on before the next document takes over.
(() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.orvalenIpc;
  if (!handler) return;
  const REQUEST = "orvalen:bridge-request";
  const REPLY = "orvalen:bridge-reply";

  /** @type {(reason: unknown) => string} */
  const asText = (reason) => {
    if (typeof reason === "string") return reason;
    // Errors of another script world are no `instanceof Error` here.
    const message = reason && typeof reason === "object" && "message" in reason ? reason.message : undefined;
    return typeof message === "string" ? message : String(reason);
  };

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
    const envelope = JSON.stringify({
      document: String(window.location.href),
      top: window === window.top,
      message: request.message,
    });
    const id = request.id;
    handler.postMessage(envelope).then(
      (reply) => answer(id, { answer: String(reply) }),
      (reason) => answer(id, { transportError: asText(reason) }),
    );
  });
})();

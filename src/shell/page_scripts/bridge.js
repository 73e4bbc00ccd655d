// @ts-check
// The command bridge, injected at document start into every page of the window
// before the page's own scripts. Commands travel as JSON text to the bridge relay,
// which runs in a script world of its own that the page cannot reach, adds what only
// it can tell about the sending document, and hands them to the host; the host
// answers with an envelope {ok, value} or {ok, error}.
// Event channels: the host numbers each channel's messages and closes a channel with
// the count it sent; messages reach the callback strictly in number order.
(() => {
  "use strict";
  if (window.__ORVALEN_IPC__) return;
  // Only strings cross between script worlds.
  const REQUEST = "orvalen:bridge-request";
  const REPLY = "orvalen:bridge-reply";
  const dispatch = window.dispatchEvent.bind(window);
  const CustomEventType = window.CustomEvent;
  /** @type {Map<number, { resolve: (answer: string) => void, reject: (reason: string) => void }>} */
  const pending = new Map();
  let nextRequestId = 1;

  window.addEventListener(REPLY, (event) => {
    let reply;
    try {
      reply = /** @type {{ id?: number, answer: string, transportError?: string } | null} */ (
        JSON.parse(/** @type {CustomEvent<string>} */ (event).detail)
      );
    } catch {
      return;
    }
    const id = reply && reply.id;
    const settle = id === undefined || id === null ? undefined : pending.get(id);
    if (!reply || !settle) return;
    pending.delete(/** @type {number} */ (id));
    if (reply.transportError !== undefined) settle.reject(reply.transportError);
    else settle.resolve(reply.answer);
  });

  /** @type {(message: string) => Promise<string>} */
  const post = (message) =>
    new Promise((resolve, reject) => {
      const id = nextRequestId++;
      pending.set(id, { resolve, reject });
      dispatch(new CustomEventType(REQUEST, { detail: JSON.stringify({ id, message }) }));
    });

  /**
   * @typedef {{ onMessage: (message: unknown) => void, next: number, held: Map<number, unknown>,
   *   total: number | undefined }} ChannelState
   */
  /** @type {Map<number, ChannelState>} */
  const channels = new Map();
  let nextChannelId = 1;

  /**
   * @param {string} command
   * @param {unknown} [args]
   * @returns {Promise<unknown>}
   */
  function invoke(command, args) {
    let message;
    try {
      message = JSON.stringify({ cmd: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      // Arguments that JSON cannot carry (a cycle, a BigInt).
      const message = error && typeof error === "object" && "message" in error ? error.message : undefined;
      return Promise.reject(String(message ? message : error));
    }
    // The relay turns transport failures into text already.
    return post(message).then((reply) => {
      const answer = /** @type {{ ok: boolean, value?: unknown, error?: unknown }} */ (JSON.parse(reply));
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  }

  /** @param {(message: unknown) => void} onMessage */
  function channel(onMessage) {
    const id = nextChannelId++;
    channels.set(id, { onMessage, next: 0, held: new Map(), total: undefined });
    return Object.freeze({
      id,
      toJSON() {
        return { __orvalenChannel: id };
      },
    });
  }

  /**
   * @param {number} id
   * @param {ChannelState} state
   */
  function flush(id, state) {
    while (state.held.has(state.next)) {
      const message = state.held.get(state.next);
      state.held.delete(state.next);
      state.next += 1;
      try {
        state.onMessage(message);
      } catch (error) {
        // A failing callback must not stall the channel; report it like any other error.
        setTimeout(() => {
          throw error;
        });
      }
    }
    if (state.total !== undefined && state.next >= state.total) channels.delete(id);
  }

  /**
   * @param {number} id
   * @param {number} index
   * @param {unknown} message
   */
  function deliver(id, index, message) {
    const state = channels.get(id);
    if (!state || index < state.next || state.held.has(index)) return;
    state.held.set(index, message);
    flush(id, state);
  }

  /**
   * @param {number} id
   * @param {number} count
   */
  function close(id, count) {
    const state = channels.get(id);
    if (!state) return;
    state.total = count;
    flush(id, state);
  }

  Object.defineProperty(window, "__ORVALEN_IPC__", {
    value: Object.freeze({ invoke, channel, deliver, close }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();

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
  const pending = new Map();
  let nextRequestId = 1;

  window.addEventListener(REPLY, (event) => {
    let reply;
    try {
      reply = JSON.parse(event.detail);
    } catch {
      return;
    }
    const settle = pending.get(reply && reply.id);
    if (!settle) return;
    pending.delete(reply.id);
    if (reply.transportError !== undefined) settle.reject(reply.transportError);
    else settle.resolve(reply.answer);
  });

  const post = (message) =>
    new Promise((resolve, reject) => {
      const id = nextRequestId++;
      pending.set(id, { resolve, reject });
      dispatch(new CustomEventType(REQUEST, { detail: JSON.stringify({ id, message }) }));
    });

  const channels = new Map();
  let nextChannelId = 1;

  function invoke(command, args) {
    let message;
    try {
      message = JSON.stringify({ cmd: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      // Arguments that JSON cannot carry (a cycle, a BigInt).
      return Promise.reject(String(error && error.message ? error.message : error));
    }
    // The relay turns transport failures into text already.
    return post(message).then((reply) => {
      const answer = JSON.parse(reply);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  }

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

  function deliver(id, index, message) {
    const state = channels.get(id);
    if (!state || index < state.next || state.held.has(index)) return;
    state.held.set(index, message);
    flush(id, state);
  }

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

// The injected bridge script and its relay, run in a page with a stand-in for the
// host's message handler. (In the window the two run in separate script worlds; here
// they share one, which the event transport between them does not notice.)
import { beforeEach, describe, expect, it } from "vitest";
import bridgeSource from "./bridge.js?raw";
import relaySource from "./bridge_relay.js?raw";

interface Bridge {
  invoke(command: string, args?: unknown): Promise<unknown>;
  channel(onMessage: (message: unknown) => void): { id: number; toJSON(): unknown };
  deliver(id: number, index: number, message: unknown): void;
  close(id: number, count: number): void;
}

type Reply = (message: string) => Promise<string>;

interface Envelope {
  document: string;
  top: boolean;
  message: string;
}

let envelopes: Envelope[] = [];
let removeRelay: (() => void) | undefined;

function installBridge(reply: Reply): Bridge {
  const w = window as unknown as Record<string, unknown>;
  delete w.__ORVALEN_IPC__;
  envelopes = [];
  const postMessage = (text: string) => {
    const envelope = JSON.parse(text) as Envelope;
    envelopes.push(envelope);
    return reply(envelope.message);
  };
  w.webkit = { messageHandlers: { orvalenIpc: { postMessage } } };
  // Each test's relay listens alone, as in a fresh document.
  removeRelay?.();
  // Kept as it is to be put back unchanged; always called with the window as `this`.
  // eslint-disable-next-line @typescript-eslint/unbound-method
  const addEventListener = window.addEventListener;
  const added: Array<[string, EventListenerOrEventListenerObject]> = [];
  window.addEventListener = ((type: string, listener: EventListenerOrEventListenerObject) => {
    added.push([type, listener]);
    addEventListener.call(window, type, listener);
  }) as typeof window.addEventListener;
  // The script defines a non-configurable property; a fresh window per test is not
  // available in jsdom, so the property is made configurable for the tests.
  const defineProperty = Object.defineProperty;
  Object.defineProperty = ((target: object, key: PropertyKey, descriptor: PropertyDescriptor) =>
    defineProperty(target, key, { ...descriptor, configurable: true })) as typeof Object.defineProperty;
  try {
    new Function(relaySource)();
    new Function(bridgeSource)();
  } finally {
    Object.defineProperty = defineProperty;
    window.addEventListener = addEventListener;
  }
  removeRelay = () => added.forEach(([type, listener]) => window.removeEventListener(type, listener));
  return w.__ORVALEN_IPC__ as Bridge;
}

describe("invoke", () => {
  let sent: unknown[];
  beforeEach(() => {
    sent = [];
  });

  it.each([
    ["a value", JSON.stringify({ ok: true, value: { rid: 1 } }), { resolves: { rid: 1 } }],
    ["null", JSON.stringify({ ok: true, value: null }), { resolves: null }],
    ["a refusal as plain text", JSON.stringify({ ok: false, error: "Command x not found" }), { rejects: "Command x not found" }],
  ])("settles with %s", async (_, answer, expected) => {
    const bridge = installBridge(async (message) => {
      sent.push(JSON.parse(message));
      return answer;
    });
    const call = bridge.invoke("store:load", { path: "studio.json" });
    if ("resolves" in expected) await expect(call).resolves.toEqual(expected.resolves);
    else await expect(call).rejects.toBe(expected.rejects);
    expect(sent).toEqual([{ cmd: "store:load", args: { path: "studio.json" } }]);
  });

  it("tells the host which document sends, in the main frame", async () => {
    const bridge = installBridge(async () => JSON.stringify({ ok: true, value: null }));
    await bridge.invoke("store:load", {});
    expect(envelopes).toEqual([
      { document: window.location.href, top: true, message: JSON.stringify({ cmd: "store:load", args: {} }) },
    ]);
  });

  it("keeps answers apart when calls overlap", async () => {
    const bridge = installBridge(async (message) => {
      const { cmd } = JSON.parse(message) as { cmd: string };
      await new Promise((resolve) => setTimeout(resolve, cmd === "slow" ? 20 : 0));
      return JSON.stringify({ ok: true, value: cmd });
    });
    await expect(Promise.all([bridge.invoke("slow"), bridge.invoke("fast")])).resolves.toEqual(["slow", "fast"]);
  });

  it("turns a transport error object into its text", async () => {
    const bridge = installBridge(() => Promise.reject(new Error("handler gone")));
    await expect(bridge.invoke("x")).rejects.toBe("handler gone");
  });

  it("sends channels as their reference", async () => {
    const bridge = installBridge(async (message) => {
      sent.push(JSON.parse(message));
      return JSON.stringify({ ok: true, value: null });
    });
    const channel = bridge.channel(() => undefined);
    await bridge.invoke("updater:download_and_install", { rid: 3, onEvent: channel });
    expect(sent).toEqual([{ cmd: "updater:download_and_install", args: { rid: 3, onEvent: { __orvalenChannel: channel.id } } }]);
  });
});

describe("event channels", () => {
  const noReply: Reply = async () => JSON.stringify({ ok: true, value: null });

  it("hands messages to the callback strictly in number order", () => {
    const bridge = installBridge(noReply);
    const seen: unknown[] = [];
    const channel = bridge.channel((message) => seen.push(message));
    bridge.deliver(channel.id, 1, "b");
    expect(seen).toEqual([]);
    bridge.deliver(channel.id, 0, "a");
    expect(seen).toEqual(["a", "b"]);
    bridge.deliver(channel.id, 2, "c");
    expect(seen).toEqual(["a", "b", "c"]);
  });

  it("ignores repeats and releases the channel after the closing delivery", () => {
    const bridge = installBridge(noReply);
    const seen: unknown[] = [];
    const channel = bridge.channel((message) => seen.push(message));
    bridge.deliver(channel.id, 0, "a");
    bridge.deliver(channel.id, 0, "again");
    bridge.close(channel.id, 2);
    expect(seen).toEqual(["a"]);
    bridge.deliver(channel.id, 1, "b");
    expect(seen).toEqual(["a", "b"]);
    bridge.deliver(channel.id, 2, "after the end");
    expect(seen).toEqual(["a", "b"]);
  });

  it("keeps channels apart", () => {
    const bridge = installBridge(noReply);
    const first: unknown[] = [];
    const second: unknown[] = [];
    const a = bridge.channel((m) => first.push(m));
    const b = bridge.channel((m) => second.push(m));
    bridge.deliver(b.id, 0, "to b");
    bridge.deliver(a.id, 0, "to a");
    expect([first, second]).toEqual([["to a"], ["to b"]]);
  });
});

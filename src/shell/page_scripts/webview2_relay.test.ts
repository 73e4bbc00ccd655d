// The Windows web view's relay with the bridge, run in a page with a stand-in for the
// web view's message channel: requests leave as {id, message} text, answers come back
// as {id, answer} objects.
import { afterEach, describe, expect, it } from "vitest";
import bridgeSource from "./bridge.js?raw";
import relaySource from "./webview2_relay.js?raw";

interface Bridge {
  invoke(command: string, args?: unknown): Promise<unknown>;
}

interface Posted {
  id: number;
  message: string;
}

class StandInWebView extends EventTarget {
  posted: Posted[] = [];
  postedWithObjects: Array<{ message: unknown; objects: unknown[] }> = [];
  failWith: Error | undefined;
  postMessage(text: string): void {
    if (this.failWith) throw this.failWith;
    this.posted.push(JSON.parse(text) as Posted);
  }
  postMessageWithAdditionalObjects(text: string, objects: unknown[]): void {
    this.postedWithObjects.push({ message: JSON.parse(text) as unknown, objects });
  }
  answer(data: unknown, additionalObjects?: unknown[]): void {
    const event = new Event("message") as Event & { data: unknown; additionalObjects?: unknown[] };
    event.data = data;
    event.additionalObjects = additionalObjects;
    this.dispatchEvent(event);
  }
}

let cleanUp: Array<() => void> = [];

function install(): { bridge: Bridge; webview: StandInWebView } {
  const w = window as unknown as Record<string, unknown>;
  delete w.__ORVALEN_IPC__;
  const webview = new StandInWebView();
  w.chrome = { webview };
  // Kept as it is to be put back unchanged; always called with the window as `this`.
  // eslint-disable-next-line @typescript-eslint/unbound-method
  const addEventListener = window.addEventListener;
  window.addEventListener = ((type: string, listener: EventListenerOrEventListenerObject) => {
    cleanUp.push(() => window.removeEventListener(type, listener));
    addEventListener.call(window, type, listener);
  }) as typeof window.addEventListener;
  // jsdom has one window for all tests: the bridge's property is made configurable.
  const defineProperty = Object.defineProperty;
  Object.defineProperty = ((target: object, key: PropertyKey, descriptor: PropertyDescriptor) =>
    defineProperty(target, key, { ...descriptor, configurable: true })) as typeof Object.defineProperty;
  try {
    new Function(bridgeSource)();
    new Function(relaySource)();
  } finally {
    Object.defineProperty = defineProperty;
    window.addEventListener = addEventListener;
  }
  return { bridge: w.__ORVALEN_IPC__ as Bridge, webview };
}

afterEach(() => {
  cleanUp.forEach((remove) => remove());
  cleanUp = [];
  delete (window as unknown as Record<string, unknown>).chrome;
});

describe("the WebView2 relay", () => {
  it("carries a command out and its answer back", async () => {
    const { bridge, webview } = install();
    const result = bridge.invoke("store:load", { key: "a" });
    expect(webview.posted).toHaveLength(1);
    const [request] = webview.posted;
    expect(JSON.parse(request.message)).toEqual({ cmd: "store:load", args: { key: "a" } });
    webview.answer({ id: request.id, answer: JSON.stringify({ ok: true, value: 42 }) });
    await expect(result).resolves.toBe(42);
  });

  it("settles each call by its own id, whatever the order", async () => {
    const { bridge, webview } = install();
    const first = bridge.invoke("a");
    const second = bridge.invoke("b");
    const [one, two] = webview.posted;
    webview.answer({ id: two.id, answer: JSON.stringify({ ok: false, error: "nein" }) });
    webview.answer({ id: one.id, answer: JSON.stringify({ ok: true, value: "ja" }) });
    await expect(second).rejects.toBe("nein");
    await expect(first).resolves.toBe("ja");
  });

  it("ignores messages that are no answers", async () => {
    const { bridge, webview } = install();
    const result = bridge.invoke("a");
    const [request] = webview.posted;
    for (const data of [null, "text", { id: request.id }, { id: request.id, answer: 1 }]) {
      webview.answer(data);
    }
    webview.answer({ id: 999, answer: JSON.stringify({ ok: true, value: "fremd" }) });
    webview.answer({ id: request.id, answer: JSON.stringify({ ok: true, value: "eigen" }) });
    await expect(result).resolves.toBe("eigen");
  });

  it("posts the files the page received beside a message that names their way in", () => {
    const { webview } = install();
    const files = [new File(["a"], "a.txt"), new File(["b"], "b.pdf")];
    window.dispatchEvent(new CustomEvent("orvalen:files-reached", { detail: { route: "drop", files } }));
    window.dispatchEvent(new CustomEvent("orvalen:files-reached", { detail: { route: "anything", files: [files[0]] } }));
    window.dispatchEvent(new CustomEvent("orvalen:files-reached", { detail: { route: "drop", files: "none" } }));
    expect(webview.postedWithObjects).toEqual([
      { message: { filesReached: "drop" }, objects: files },
      { message: { filesReached: "chooser" }, objects: [files[0]] },
    ]);
    expect(webview.posted).toEqual([]);
  });

  it("hands the page the files the host handed over", () => {
    const { webview } = install();
    const handed: unknown[] = [];
    const listener = (event: Event) => handed.push((event as CustomEvent<unknown>).detail);
    window.addEventListener("orvalen:files-handed", listener);
    const handles = [{ kind: "file", name: "bericht.pdf" }];
    webview.answer({ handedFiles: 1 }, handles);
    window.removeEventListener("orvalen:files-handed", listener);
    expect(handed).toEqual([{ count: 1, handles }]);
  });

  it("turns a failed post into a rejection with its text", async () => {
    const { bridge, webview } = install();
    webview.failWith = new Error("Kanal geschlossen");
    await expect(bridge.invoke("a")).rejects.toBe("Kanal geschlossen");
  });
});

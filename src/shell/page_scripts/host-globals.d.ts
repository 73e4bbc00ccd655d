// What the injected scripts find on `window` besides the page's own declarations: the
// hosts' message channels and the global service object.

interface OrvalenHostReplyHandler {
  /** WebKitGTK's script message handler with reply: the promise holds the host's answer. */
  postMessage(message: string): Promise<unknown>;
}

interface OrvalenWebMessageEvent extends Event {
  readonly data: unknown;
  /** The objects the host posted beside the message (file handles). */
  readonly additionalObjects?: ArrayLike<unknown>;
}

interface OrvalenWebView {
  postMessage(message: unknown): void;
  /** Posts DOM objects beside the message; the runtime hands the host their paths. */
  postMessageWithAdditionalObjects?(message: unknown, objects: unknown[]): void;
  addEventListener(type: "message", listener: (event: OrvalenWebMessageEvent) => void): void;
}

interface Window {
  webkit?: { messageHandlers?: { orvalenIpc?: OrvalenHostReplyHandler } };
  chrome?: { webview?: OrvalenWebView };
  __ORVALEN__?: Readonly<Record<string, Readonly<Record<string, (args?: object) => Promise<unknown>>>>>;
}

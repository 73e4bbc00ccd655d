// Answers of a misbehaving backend, for the real loopback server of backend-server.ts.
import type { KnowledgeUnit } from "@client/backend/records";
import type { Route } from "./backend-server";

/** `count` small units with the ids u0, u1, … */
export function manyUnits(count: number): KnowledgeUnit[] {
  return Array.from({ length: count }, (_, i) => ({
    id: "u" + i,
    kind: "fakt",
    text: "Text: Einheit " + i,
    question: null,
    tags: ["t" + (i % 7)],
    source: { source_name: "quelle-" + (i % 50) + ".pdf" },
  }));
}

/** Sends the status line, the headers and `first`, then breaks the connection off. */
export const breakOffAfter =
  (first: string, contentType = "text/event-stream"): Route =>
  (_request, response) => {
    response.writeHead(200, { "Content-Type": contentType });
    response.write(first, () => response.socket?.destroy());
  };

export interface EndlessEvent {
  route: Route;
  /** Bytes sent so far. */
  sent(): number;
  /** Settles when the page has closed the connection or everything was sent. */
  finished: Promise<void>;
}

/**
 * An event stream that starts with `first` and then sends one event of `bytes`
 * letters that never gets its blank line, in pieces of 64 KiB as fast as the page
 * takes them; it stops when the page closes the connection.
 */
export function endlessEvent(first: string, bytes: number): EndlessEvent {
  let sent = 0;
  let finish = () => {};
  const finished = new Promise<void>((resolve) => (finish = resolve));
  const piece = Buffer.alloc(64 * 1024, "a");
  const route: Route = (_request, response) => {
    response.writeHead(200, { "Content-Type": "text/event-stream" });
    response.write(first + 'data: {"type":"token","text":"');
    let closed = false;
    response.on("close", () => {
      closed = true;
      finish();
    });
    const sendMore = () => {
      while (!closed && sent < bytes) {
        const chunk = piece.subarray(0, Math.min(piece.length, bytes - sent));
        sent += chunk.length;
        if (!response.write(chunk)) return void response.once("drain", sendMore);
      }
      if (!closed) response.end(() => finish());
    };
    sendMore();
  };
  return { route, sent: () => sent, finished };
}

/** Takes the request and never answers it; the connection stays open. */
export const neverAnswer: Route = () => {};

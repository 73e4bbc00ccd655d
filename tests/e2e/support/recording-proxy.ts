// A pass-through proxy in front of a backend that keeps what the application sent:
// each request's method, path and the first bytes of its body. Optionally it hands
// on event streams one event at a time, a pause apart, so that a page's view of
// each event can be watched (a fast backend's events may arrive in one piece).
import { createServer, request, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export interface RecordedRequest {
  method: string;
  path: string;
  bodyStart: string;
}

export interface RecordingProxy {
  port: number;
  requests: RecordedRequest[];
  close(): Promise<void>;
}

const KEPT_BODY_BYTES = 4096;

// Writes each complete event ("...\n\n") of the stream on its own, `pauseMs` apart.
function paceEvents(from: NodeJS.ReadableStream, to: ServerResponse, pauseMs: number): void {
  let pending = "";
  let queue = Promise.resolve();
  from.setEncoding("utf8");
  from.on("data", (chunk: string) => {
    pending += chunk;
    const events = pending.split("\n\n");
    pending = events.pop() ?? "";
    for (const event of events) {
      queue = queue.then(async () => {
        to.write(event + "\n\n");
        await new Promise((resolve) => setTimeout(resolve, pauseMs));
      });
    }
  });
  from.on("end", () => void queue.then(() => to.end(pending)));
}

export async function startRecordingProxy(backendPort: number, eventPauseMs = 0): Promise<RecordingProxy> {
  const requests: RecordedRequest[] = [];
  const server: Server = createServer((incoming, outgoing) => {
    const recorded: RecordedRequest = { method: incoming.method ?? "", path: incoming.url ?? "", bodyStart: "" };
    requests.push(recorded);
    incoming.on("data", (chunk: Buffer) => {
      if (recorded.bodyStart.length < KEPT_BODY_BYTES) recorded.bodyStart += chunk.toString("utf8", 0, KEPT_BODY_BYTES);
    });
    const forwarded = request(
      // Host names the backend, as a reverse proxy sends it: sorterra-dev answers no other.
      { host: "127.0.0.1", port: backendPort, method: incoming.method, path: incoming.url, headers: { ...incoming.headers, host: `127.0.0.1:${backendPort}` } },
      (answer) => {
        outgoing.writeHead(answer.statusCode ?? 502, answer.headers);
        const isEventStream = String(answer.headers["content-type"] ?? "").startsWith("text/event-stream");
        if (eventPauseMs > 0 && isEventStream) paceEvents(answer, outgoing, eventPauseMs);
        else answer.pipe(outgoing);
      },
    );
    forwarded.on("error", () => outgoing.destroy());
    incoming.pipe(forwarded);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    port: (server.address() as AddressInfo).port,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

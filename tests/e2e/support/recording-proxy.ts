// A pass-through proxy in front of a backend that keeps what the application sent:
// each request's method, path and the first bytes of its body. Optionally it hands
// on event streams one event at a time, a pause apart, so that a page's view of
// each event can be watched (a fast backend's events may arrive in one piece). It can
// hold the answers of chosen requests back (the backend has done its work, the
// application does not know yet) until the test lets them go.
import { createServer, request, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export interface RecordedRequest {
  method: string;
  path: string;
  bodyStart: string;
}

export interface HeldAnswers {
  /** How many answers are held now. */
  count(): number;
  /** Hands on the held answers and every later one. */
  release(): void;
}

export interface RecordingProxy {
  port: number;
  requests: RecordedRequest[];
  /** Holds the answers to requests of `method` whose path starts with `path`. */
  hold(method: string, path: string): HeldAnswers;
  close(): Promise<void>;
}

interface Hold {
  method: string;
  path: string;
  released: boolean;
  waiting: (() => void)[];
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
  const holds: Hold[] = [];
  // Runs `answer` at once, or once the hold that matches the request is released.
  const whenReleased = (method: string, path: string, answer: () => void) => {
    const hold = holds.find((entry) => !entry.released && entry.method === method && path.startsWith(entry.path));
    if (hold) hold.waiting.push(answer);
    else answer();
  };
  const server: Server = createServer((incoming, outgoing) => {
    const recorded: RecordedRequest = { method: incoming.method ?? "", path: incoming.url ?? "", bodyStart: "" };
    requests.push(recorded);
    incoming.on("data", (chunk: Buffer) => {
      if (recorded.bodyStart.length < KEPT_BODY_BYTES) recorded.bodyStart += chunk.toString("utf8", 0, KEPT_BODY_BYTES);
    });
    const forwarded = request(
      // Host names the backend, as a reverse proxy sends it: sorterra-dev answers no other.
      { host: "127.0.0.1", port: backendPort, method: incoming.method, path: incoming.url, headers: { ...incoming.headers, host: `127.0.0.1:${backendPort}` } },
      (answer) =>
        whenReleased(recorded.method, recorded.path, () => {
          // The application may be gone by the time a held answer goes.
          if (outgoing.destroyed) return void answer.resume();
          outgoing.writeHead(answer.statusCode ?? 502, answer.headers);
          const isEventStream = String(answer.headers["content-type"] ?? "").startsWith("text/event-stream");
          if (eventPauseMs > 0 && isEventStream) paceEvents(answer, outgoing, eventPauseMs);
          else answer.pipe(outgoing);
        }),
    );
    forwarded.on("error", () => outgoing.destroy());
    incoming.pipe(forwarded);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    port: (server.address() as AddressInfo).port,
    requests,
    hold(method, path) {
      const hold: Hold = { method, path, released: false, waiting: [] };
      holds.push(hold);
      return {
        count: () => hold.waiting.length,
        release() {
          hold.released = true;
          for (const answer of hold.waiting.splice(0)) answer();
        },
      };
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

// A pass-through proxy in front of a backend that keeps what the application sent:
// each request's method, path and the first bytes of its body.
import { createServer, request, type Server } from "node:http";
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

export async function startRecordingProxy(backendPort: number): Promise<RecordingProxy> {
  const requests: RecordedRequest[] = [];
  const server: Server = createServer((incoming, outgoing) => {
    const recorded: RecordedRequest = { method: incoming.method ?? "", path: incoming.url ?? "", bodyStart: "" };
    requests.push(recorded);
    incoming.on("data", (chunk: Buffer) => {
      if (recorded.bodyStart.length < KEPT_BODY_BYTES) recorded.bodyStart += chunk.toString("utf8", 0, KEPT_BODY_BYTES);
    });
    const forwarded = request(
      { host: "127.0.0.1", port: backendPort, method: incoming.method, path: incoming.url, headers: incoming.headers },
      (answer) => {
        outgoing.writeHead(answer.statusCode ?? 502, answer.headers);
        answer.pipe(outgoing);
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

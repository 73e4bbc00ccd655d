// A loopback backend that takes uploads and throws their bytes away, counting them.
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";

export interface DiscardServer {
  port: number;
  received(): number;
  requests(): number;
  close(): Promise<void>;
}

export async function startDiscardServer(): Promise<DiscardServer> {
  let received = 0;
  let requests = 0;
  const server = createServer((request, response) => {
    requests++;
    response.setHeader("Access-Control-Allow-Origin", request.headers.origin ?? "*");
    response.setHeader("Access-Control-Allow-Headers", "*");
    if (request.method === "OPTIONS") {
      response.end();
      return;
    }
    if (request.method === "POST" && request.url === "/preview/stream") {
      request.on("data", (chunk: Buffer) => (received += chunk.length));
      request.on("end", () => {
        response.writeHead(200, { "Content-Type": "text/event-stream" });
        response.end(`data: ${JSON.stringify({ type: "error", error: "verworfen" })}\n\n`);
      });
      return;
    }
    request.resume();
    response.writeHead(200, { "Content-Type": "application/json" });
    response.end(request.url?.startsWith("/curate") ? "[]" : "{}");
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    port: (server.address() as AddressInfo).port,
    received: () => received,
    requests: () => requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

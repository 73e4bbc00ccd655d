// A real HTTP server on the loopback interface standing in for the backend in
// tests: it records every request as it arrived and answers through a route.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export interface ArrivedRequest {
  method: string;
  /** Path and query exactly as sent. */
  url: string;
  /** Header names in lower case, in the order they arrived. */
  headerNames: string[];
  headers: IncomingMessage["headers"];
  body: Buffer;
}

export type Route = (request: ArrivedRequest, response: ServerResponse) => void | Promise<void>;

export interface TestBackend {
  port: number;
  requests: ArrivedRequest[];
  route: Route;
  close(): Promise<void>;
}

export const answerJson =
  (value: unknown, status = 200): Route =>
  (_request, response) => {
    response.writeHead(status, { "Content-Type": "application/json" });
    response.end(JSON.stringify(value));
  };

export const answerText =
  (text: string, status: number): Route =>
  (_request, response) => {
    response.writeHead(status, { "Content-Type": "text/plain; charset=utf-8" });
    response.end(text);
  };

// Answers a page of another origin, as the backend does: the processing call goes
// through XMLHttpRequest, which asks first (a preflight, not recorded) and reads only
// answers that allow its origin.
function allowOtherOrigins(message: IncomingMessage, response: ServerResponse): boolean {
  response.setHeader("Access-Control-Allow-Origin", "*");
  if (message.method !== "OPTIONS") return false;
  response.writeHead(204, {
    "Access-Control-Allow-Methods": "GET, POST, PATCH, DELETE",
    "Access-Control-Allow-Headers": "X-Sorterra-Token, Content-Type",
  });
  response.end();
  return true;
}

export async function startTestBackend(): Promise<TestBackend> {
  const server = createServer((message, response) => void answer(message, response));
  async function answer(message: IncomingMessage, response: ServerResponse) {
    if (allowOtherOrigins(message, response)) return;
    const pieces: Buffer[] = [];
    for await (const piece of message) pieces.push(piece as Buffer);
    const request: ArrivedRequest = {
      method: message.method ?? "",
      url: message.url ?? "",
      headerNames: message.rawHeaders.filter((_, i) => i % 2 === 0).map((name) => name.toLowerCase()),
      headers: message.headers,
      body: Buffer.concat(pieces),
    };
    backend.requests.push(request);
    await backend.route(request, response);
  }
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const backend: TestBackend = {
    port: (server.address() as AddressInfo).port,
    requests: [],
    route: answerJson({}),
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
  return backend;
}

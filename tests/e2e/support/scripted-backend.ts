// A backend on loopback whose answers a suite sets per path: JSON records or event
// streams of any shape, with the CORS answers the window's origin needs.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export type Answer = (request: IncomingMessage, response: ServerResponse) => void;

export const json =
  (value: unknown): Answer =>
  (_request, response) => {
    response.writeHead(200, { "Content-Type": "application/json" });
    response.end(JSON.stringify(value));
  };

export const events =
  (...sent: object[]): Answer =>
  (_request, response) => {
    response.writeHead(200, { "Content-Type": "text/event-stream" });
    response.end(sent.map((event) => "data: " + JSON.stringify(event) + "\n\n").join(""));
  };

export interface ScriptedBackend {
  port: number;
  // By path without the query; a path without an answer gets a 404.
  answers: Record<string, Answer>;
  close(): Promise<void>;
}

export async function startScriptedBackend(answers: Record<string, Answer>): Promise<ScriptedBackend> {
  const backend = { answers } as ScriptedBackend;
  const server = createServer((request, response) => {
    response.setHeader("Access-Control-Allow-Origin", "*");
    if (request.method === "OPTIONS") {
      response.writeHead(204, {
        "Access-Control-Allow-Methods": "GET, POST, PATCH, DELETE",
        "Access-Control-Allow-Headers": "X-Sorterra-Token, Content-Type",
      });
      response.end();
      return;
    }
    request.resume();
    request.on("end", () => {
      const answer = backend.answers[(request.url ?? "").split("?")[0]];
      if (answer) answer(request, response);
      else {
        response.writeHead(404);
        response.end();
      }
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  backend.port = (server.address() as AddressInfo).port;
  backend.close = () =>
    new Promise<void>((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    });
  return backend;
}

// A backend that answers every view well.
export const wellBehaved = (): Record<string, Answer> => {
  const units = [
    { id: "u1", kind: "fakt", text: "Wasser siedet auf Meereshöhe bei 100 °C.", question: null, tags: ["physik"], source: { source_name: "physik.pdf" } },
    { id: "u2", kind: "faq", text: "Nach drei Tagen nachfassen.", question: "Wie oft nachfassen?", tags: ["vertrieb"], source: { source_name: "vertrieb.mp4" } },
  ];
  return {
    "/health": json({ app: "sorterra", version: "1.4.0", sink_kind: "sqlite", tokens_configured: 1 }),
    "/diagnostics": json({
      backend: true,
      ollama_ok: true,
      tesseract_ok: true,
      models: { distill: { name: "qwen2.5", present: true }, embedding: { name: "nomic-embed-text", present: true } },
      sink_kind: "sqlite",
      ocr_backend: "tesseract",
      dragdrop_logins: 1,
    }),
    "/curate": json(units),
    "/search": json([{ unit: units[1], score: 0.82 }]),
    "/preview/stream": events(
      { type: "progress", label: "Lese Seite 1" },
      { type: "done", source: "notiz.txt", units: [units[0]], rejected_verbatim: 0, pages: 1, duplicates: [] },
    ),
    "/ask/stream": events({ type: "sources", sources: [units[1]] }, { type: "token", text: "Nach drei Tagen." }),
  };
};

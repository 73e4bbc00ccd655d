// The backend side of the ingest view's tests: processing streams that the test
// answers event by event, and a commit that takes over every unit it is sent.
import type { ServerResponse } from "node:http";
import type { KnowledgeUnit, PreviewResult } from "@client/backend";
import type { ArrivedRequest, Route } from "@client/test-support/backend-server";

export interface PreviewCall {
  request: ArrivedRequest;
  /** The file name of the upload's multipart part. */
  fileName: string;
  /** Sends a progress event, with or without a label. */
  progress(label?: string): void;
  /** Sends the result and ends the stream. */
  done(result: PreviewResult): void;
  /** Sends an error event and ends the stream. */
  error(message: string): void;
  /** Answers with a failure status instead of a stream. */
  refuse(status: number, text: string): void;
  /** Settles once the page has closed the connection before the answer ended. */
  dropped: Promise<void>;
}

export interface PreviewStreams {
  route: Route;
  /** The uploads in the order they arrived, each waiting for the test. */
  calls: PreviewCall[];
}

export function previewStreams(): PreviewStreams {
  const calls: PreviewCall[] = [];
  const route: Route = (request, response) => {
    calls.push(previewCall(request, response));
  };
  return { route, calls };
}

function previewCall(request: ArrivedRequest, response: ServerResponse): PreviewCall {
  const send = (event: object) => {
    if (!response.headersSent) response.writeHead(200, { "Content-Type": "text/event-stream" });
    response.write("data: " + JSON.stringify(event) + "\n\n");
  };
  const dropped = new Promise<void>((resolve) => response.on("close", () => response.writableEnded || resolve()));
  return {
    request,
    dropped,
    fileName: /filename="([^"]*)"/.exec(request.body.toString("utf8"))?.[1] ?? "",
    progress: (label) => send(label === undefined ? { type: "progress" } : { type: "progress", label }),
    done(result) {
      send({ type: "done", ...result });
      response.end();
    },
    error(message) {
      send({ type: "error", error: message });
      response.end();
    },
    refuse(status, text) {
      response.writeHead(status, { "Content-Type": "text/plain; charset=utf-8" });
      response.end(text);
    },
  };
}

/** The units of a commit request's body. */
export function committedUnits(request: ArrivedRequest): KnowledgeUnit[] {
  return (JSON.parse(request.body.toString("utf8")) as { units: KnowledgeUnit[] }).units;
}

export const takeAllUnits: Route = (request, response) => {
  response.writeHead(200, { "Content-Type": "application/json" });
  response.end(JSON.stringify({ added: committedUnits(request).length }));
};

/** Answers the first commit through `refusal`, and takes every later one. */
export function refusingFirst(refusal: Route): Route {
  let refused = false;
  return (request, response) => {
    if (refused) return takeAllUnits(request, response);
    refused = true;
    return refusal(request, response);
  };
}

/** A backend gone in the middle of the call: the connection closes without an answer. */
export const hangUp: Route = (_request, response) => {
  response.socket?.destroy();
};

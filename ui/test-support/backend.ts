// Helpers for the views' tests, on top of the real loopback backend of the client's tests.
import { cleanup } from "@testing-library/react";
import type { ServerResponse } from "node:http";
import { afterEach, beforeEach } from "vitest";
import { answerText, startTestBackend, type ArrivedRequest, type Route, type TestBackend } from "@client/test-support/backend-server";

export const HEALTH = { app: "sorterra", version: "1.4.0", sink_kind: "sqlite", tokens_configured: 2 };

/**
 * A backend of its own for every test, answering through `route` until the test
 * sets another, so no request left in flight by one test arrives in the next.
 * Also unmounts what the test rendered.
 */
export function backendForEachTest(route: Route): () => TestBackend {
  let backend: TestBackend | undefined;
  beforeEach(async () => {
    backend = await startTestBackend();
    backend.route = route;
  });
  afterEach(async () => {
    cleanup();
    await backend?.close();
  });
  return () => backend!;
}

/** Answers by path (the URL without its query); anything else gets a 404. */
export function byPath(routes: Record<string, Route>): Route {
  return (request, response) => {
    const route = routes[request.url.split("?")[0]] ?? answerText("", 404);
    return route(request, response);
  };
}

export interface HeldRoute {
  route: Route;
  /** Lets every held request, earlier and later, go on to its answer. */
  release(): void;
}

/** Holds each request until released, then answers through `then`. */
export function held(then: Route): HeldRoute {
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  return {
    route: async (request: ArrivedRequest, response: ServerResponse) => {
      await released;
      await then(request, response);
    },
    release,
  };
}

// The processing call's upload on a real loopback server: the share sent reaches the
// caller, and a stop ends the upload or its answer with "cancelled", the connection
// closed, so the backend stops working for nobody.
import type { ServerResponse } from "node:http";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost } from "@client/test-support/fake-host";
import { failureKind, failureText, processFile, UPLOAD_CANCELLED } from ".";
import { startTestBackend, type TestBackend } from "@client/test-support/backend-server";

let backend: TestBackend;
beforeAll(async () => {
  backend = await startTestBackend();
});
afterAll(() => backend.close());
beforeEach(() => {
  installFakeHost({ connection: { localDirectPort: backend.port }, credential: "tok" });
});

const done = { type: "done", source: {}, units: [], rejected_verbatim: 0, pages: 1, duplicates: [] };
const aFile = (size = 64 * 1024) => new File([new Uint8Array(size)], "film.mp4");

// The request's answer, held by the test, and whether the page let go of it early.
function holdAnswers() {
  const held: { response: ServerResponse; closedEarly: Promise<void> }[] = [];
  backend.route = (_request, response) => {
    held.push({
      response,
      closedEarly: new Promise((resolve) => response.on("close", () => response.writableEnded || resolve())),
    });
  };
  return held;
}

const outcome = (call: Promise<unknown>) =>
  call.then(
    () => ["erfolgreich", ""],
    (reason: unknown) => [failureKind(reason), failureText(reason)],
  );

describe("the upload of the processing call", () => {
  it("tells the share sent, up to the whole file", async () => {
    backend.route = (_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      response.end("data: " + JSON.stringify(done) + "\n\n");
    };
    const shares: number[] = [];
    await processFile(aFile(), () => {}, { onSent: (share) => shares.push(share) });
    expect(shares.length).toBeGreaterThan(0);
    expect(shares.at(-1)).toBe(1);
    expect([...shares].sort((a, b) => a - b)).toEqual(shares);
  });

  it.each<[string, boolean]>([
    ["before the answer begins", false],
    ["while the answer arrives", true],
  ])("stops %s and closes the connection", async (_case, answerBegun) => {
    const held = holdAnswers();
    const stop = new AbortController();
    const heard: unknown[] = [];
    const call = outcome(processFile(aFile(), (event) => heard.push(event.label), { signal: stop.signal }));
    await expect.poll(() => held.length).toBe(1);
    if (answerBegun) {
      held[0].response.writeHead(200, { "Content-Type": "text/event-stream" });
      held[0].response.write('data: {"type":"progress","label":"Seite 1"}\n\n');
      await expect.poll(() => heard).toEqual(["Seite 1"]);
    }
    stop.abort();
    expect(await call).toEqual(["cancelled", UPLOAD_CANCELLED]);
    await held[0].closedEarly;
  });

  it("sends nothing when stopped before it began", async () => {
    const held = holdAnswers();
    const before = backend.requests.length;
    const stop = new AbortController();
    stop.abort();
    expect(await outcome(processFile(aFile(), () => {}, { signal: stop.signal }))).toEqual(["cancelled", UPLOAD_CANCELLED]);
    expect(held).toHaveLength(0);
    expect(backend.requests).toHaveLength(before);
  });
});

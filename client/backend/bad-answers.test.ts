// A backend that misbehaves, on a real loopback server: every failure reaches the
// caller as a German text, and nothing else is disturbed.
import { failureText } from "@client/failure";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost } from "@client/test-support/fake-host";
import {
  askQuestion,
  commitUnits,
  CONNECTION_BROKEN,
  editUnit,
  EVENT_TOO_LARGE,
  exportKnowledge,
  fetchDiagnostics,
  listUnits,
  NOT_A_LIST,
  NOT_JSON,
  probeHealth,
  processFile,
  searchUnits,
  type KnowledgeUnit,
} from ".";
import type { ServerResponse } from "node:http";
import { breakOffAfter, endlessEvent, manyUnits } from "@client/test-support/bad-answers";
import { answerJson, answerText, startTestBackend, type Route, type TestBackend } from "@client/test-support/backend-server";


const unit: KnowledgeUnit = { id: "u1", kind: "fakt", text: "Wasser siedet bei 100 °C.", question: null };
const sse = (...events: object[]) => events.map((event) => "data: " + JSON.stringify(event) + "\n\n").join("");
const aFile = () => new File(["Inhalt"], "notiz.txt", { type: "text/plain" });

let backend: TestBackend;
beforeAll(async () => {
  backend = await startTestBackend();
});
afterAll(() => backend.close());
beforeEach(() => {
  backend.requests.length = 0;
  installFakeHost({ connection: { email: "a@b.de", localDirectPort: backend.port }, credential: "tok-1" });
});

// Sending tens of MB over loopback takes a while on a busy machine: generous
// deadlines for those tests, no speed claim.
const LARGE = 60_000;

const failureOf = (call: Promise<unknown>) => call.then(() => "erfolgreich", (reason: unknown) => failureText(reason));

// The calls that yield parsed JSON, with what they read.
const jsonCalls: Record<string, () => Promise<unknown>> = {
  probeHealth: () => probeHealth(),
  fetchDiagnostics: () => fetchDiagnostics(),
  commitUnits: () => commitUnits([unit]),
  listUnits: () => listUnits(500, 0),
  searchUnits: () => searchUnits("wasser", 30),
  editUnit: () => editUnit("u1", { text: "neu" }),
};

describe("a success whose body is not what the call reads", () => {
  it.each(Object.keys(jsonCalls))("%s answered with a body that is not JSON", async (name) => {
    backend.route = answerText("<html>Wartung</html>", 200);
    expect(await failureOf(jsonCalls[name]())).toBe(NOT_JSON);
  });

  it.each(Object.keys(jsonCalls))("%s answered with an empty body", async (name) => {
    backend.route = answerText("", 200);
    expect(await failureOf(jsonCalls[name]())).toBe(NOT_JSON);
  });

  it.each<[string, () => Promise<unknown>]>([
    ["listUnits", jsonCalls.listUnits],
    ["searchUnits", jsonCalls.searchUnits],
  ])("%s answered with an object instead of a list", async (_name, call) => {
    backend.route = answerJson({ units: [unit] });
    expect(await failureOf(call())).toBe(NOT_A_LIST);
  });
});

describe("a backend that ignores the list limit", () => {
  // The knowledge base view asks for 500, the overview for 1000.
  it.each([500, 1000])("sends 100,000 units: the list call yields the first %i", async (limit) => {
    backend.route = answerJson(manyUnits(100_000));
    const units = (await listUnits(limit, 0)).items;
    expect(units).toHaveLength(limit);
    expect(units[0].id).toBe("u0");
    expect(units[limit - 1].id).toBe("u" + (limit - 1));
    expect(backend.requests[0].url).toBe(`/curate?limit=${limit}&offset=0`);
  }, LARGE);
});

describe("a connection that breaks off in the middle of the answer", () => {
  it.each<[string, () => Promise<unknown>, Route]>([
    ["listUnits", jsonCalls.listUnits, breakOffAfter('[{"id":"u1","kind":"fakt","te', "application/json")],
    ["probeHealth", jsonCalls.probeHealth, breakOffAfter('{"app":"sorterra",', "application/json")],
    ["exportKnowledge", () => exportKnowledge("md"), breakOffAfter("# Wissen\n\n- Einheit 1\n", "text/markdown")],
    ["askQuestion", () => askQuestion("Warum?", () => {}, () => {}), breakOffAfter(sse({ type: "token", text: "Weil" }))],
    ["processFile", () => processFile(aFile(), () => {}), breakOffAfter(sse({ type: "progress", label: "Lese Seite 1" }))],
  ])("%s fails as broken off", async (_name, call, route) => {
    backend.route = route;
    expect(await failureOf(call())).toBe(CONNECTION_BROKEN);
  });

  it("hands on what arrived before the break", async () => {
    backend.route = breakOffAfter(sse({ type: "sources", sources: [unit] }, { type: "token", text: "Bei 100 " }));
    const heard: unknown[] = [];
    const failure = await failureOf(askQuestion("Wann?", (sources) => heard.push(sources.items), (piece) => heard.push(piece)));
    expect(failure).toBe(CONNECTION_BROKEN);
    expect(heard).toEqual([[unit], "Bei 100 "]);
  });
});

describe("an event stream of 50 MB without a blank line", () => {
  const FIFTY_MB = 50 * 1000 * 1000;

  it.each<[string, (heard: unknown[]) => Promise<unknown>]>([
    ["askQuestion", (heard) => askQuestion("Warum?", (sources) => heard.push(sources.items), (piece) => heard.push(piece))],
    ["processFile", (heard) => processFile(aFile(), (event) => heard.push(event.label))],
  ])("%s fails as too large and closes the connection early", async (name, call) => {
    const first = name === "askQuestion" ? sse({ type: "token", text: "Anfang" }) : sse({ type: "progress", label: "Anfang" });
    const stream = endlessEvent(first, FIFTY_MB);
    backend.route = stream.route;
    const heard: unknown[] = [];
    expect(await failureOf(call(heard))).toBe(EVENT_TOO_LARGE);
    expect(heard).toEqual(["Anfang"]);
    await stream.finished;
    expect(stream.sent()).toBeLessThan(FIFTY_MB);
  }, LARGE);
});

describe("a backend that takes a request and never answers", () => {
  it("leaves that call waiting, with no time limit, while the other calls go on", async () => {
    let held: ServerResponse | undefined;
    const routes: Record<string, Route> = {
      "/health": (_request, response) => {
        held = response;
      },
      "/diagnostics": answerJson({
        backend: true,
        ollama_ok: true,
        tesseract_ok: true,
        sink_kind: "sqlite",
        ocr_backend: "tesseract",
        dragdrop_logins: 0,
      }),
      "/curate": answerJson([unit]),
      "/search": answerJson([{ unit, score: 0.5 }]),
    };
    backend.route = (request, response) => routes[request.url.split("?")[0]](request, response);
    let probe: unknown = "wartet";
    const waiting = probeHealth().then(
      () => (probe = "beantwortet"),
      (reason: unknown) => (probe = reason),
    );

    expect(await fetchDiagnostics()).toMatchObject({ backend: true });
    expect(await Promise.all([listUnits(500, 0), listUnits(1000, 0), searchUnits("wasser", 30)])).toMatchObject([
      { items: [unit], leftOut: "" },
      { items: [unit], leftOut: "" },
      { items: [{ unit, score: 0.5 }], leftOut: "" },
    ]);
    expect(held).toBeDefined();
    expect(probe).toBe("wartet");

    // When the backend finally drops the connection, the waiting call fails.
    held!.socket!.destroy();
    await waiting;
    expect(probe).toMatchObject({ kind: "unreachable" });
  });
});

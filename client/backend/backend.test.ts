// Node's own fetch, as the web view's fetch; the processing call's upload goes through
// jsdom's XMLHttpRequest with its FormData and File, as the web view's does. The DOM
// part of the export lives in export.test.ts.
import { failed } from "@client/test-support/failures";
import { unreachableText } from "./reach";
import type { FailureKind } from "@client/failure";

// A refused token, a success without the body a stream needs, any other status.
const kindOfStatus = (status: number): FailureKind =>
  status === 401 || status === 403 ? "token-refused" : status < 300 ? "bad-answer" : "http-status";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { loadSettings, saveSettings } from "@client/settings";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import {
  askQuestion,
  checkToken,
  commitUnits,
  deleteUnit,
  editUnit,
  exportKnowledge,
  fetchDiagnostics,
  listUnits,
  NOT_JSON,
  NOT_SIGNED_IN,
  probeHealth,
  processFile,
  searchUnits,
  type KnowledgeUnit,
} from ".";
import { answerJson, answerText, startTestBackend, type ArrivedRequest, type Route, type TestBackend } from "@client/test-support/backend-server";


// Headers the HTTP client adds on its own; anything else arriving was set by us.
const ENGINE_HEADERS = new Set([
  "host",
  "connection",
  "accept",
  "accept-language",
  "accept-encoding",
  "user-agent",
  "content-length",
  "origin",
  "referer",
]);
// The names of the headers we set, after checking that we left the engine's alone.
function ourHeaders(request: ArrivedRequest): string[] {
  expect(request.headers.accept).toBe("*/*");
  return request.headerNames.filter((name) => !ENGINE_HEADERS.has(name) && !name.startsWith("sec-fetch-")).sort();
}

const unit: KnowledgeUnit = {
  id: "u1",
  kind: "fakt",
  text: "Wasser siedet bei 100 °C.",
  question: null,
  tags: ["physik"],
  source: { source_name: "skript.pdf", seite: 4 },
  embedding_hint: [0.1, 0.2],
};
const health = { app: "sorterra", version: "1.4.0", sink_kind: "sqlite", tokens_configured: 2 };
const diagnostics = {
  backend: true,
  ollama_ok: true,
  tesseract_ok: true,
  models: {},
  sink_kind: "sqlite",
  ocr_backend: "tesseract",
  dragdrop_logins: 0,
};
// The health record for the probe, an empty list for every other call.
const healthOrEmptyList: Route = (request, response) => answerJson(request.url === "/health" ? health : [])(request, response);
const sse = (...events: object[]) => events.map((event) => "data: " + JSON.stringify(event) + "\n\n").join("");
const answerStream =
  (text: string): Route =>
  (_request, response) => {
    response.writeHead(200, { "Content-Type": "text/event-stream" });
    response.end(text);
  };
const doneEvent = { type: "done", source: "s", units: [unit], rejected_verbatim: 0, pages: 1 };
const ignore = () => {};
const aFile = () => new File(["Inhalt"], "notiz.txt", { type: "text/plain" });

let backend: TestBackend;
let host: FakeHost;

beforeAll(async () => {
  backend = await startTestBackend();
});
afterAll(() => backend.close());

function signIn(connection: Record<string, unknown> = {}, token = "tok-1") {
  host = installFakeHost({ connection: { email: "a@b.de", localDirectPort: backend.port, ...connection }, credential: token });
}

beforeEach(() => {
  backend.requests.length = 0;
  // Valid for every call, the list calls included.
  backend.route = healthOrEmptyList;
  signIn();
});

// Every operation that needs the token, with arguments that are fine otherwise.
const needsToken: Record<string, () => Promise<unknown>> = {
  fetchDiagnostics: () => fetchDiagnostics(),
  processFile: () => processFile(aFile(), ignore),
  commitUnits: () => commitUnits([unit]),
  listUnits: () => listUnits(),
  checkToken: () => checkToken(),
  askQuestion: () => askQuestion("Warum?", ignore, ignore),
  searchUnits: () => searchUnits("wasser"),
  exportKnowledge: () => exportKnowledge("md"),
  editUnit: () => editUnit("u1", { text: "neu" }),
  deleteUnit: () => deleteUnit("u1"),
};

describe("the token step", () => {
  it.each(Object.keys(needsToken))("%s fails without a token and sends nothing", async (name) => {
    signIn({}, "");
    await expect(needsToken[name]()).rejects.toMatchObject(failed(NOT_SIGNED_IN));
    expect(backend.requests).toEqual([]);
  });

  it("lets the health probe reach the backend without a token", async () => {
    signIn({}, "");
    backend.route = answerJson(health);
    expect(await probeHealth()).toEqual(health);
    expect(backend.requests.map((r) => [r.method, r.url, ourHeaders(r)])).toEqual([["GET", "/health", []]]);
  });

  it("reads the settings anew at every call", async () => {
    await listUnits();
    await saveSettings({ ...(await loadSettings()), token: "tok-2" });
    await listUnits();
    expect(backend.requests.map((r) => r.headers["x-sorterra-token"])).toEqual(["tok-1", "tok-2"]);
  });
});

describe("requests as they arrive", () => {
  it.each<[string, () => Promise<unknown>, Route, { method: string; url: string; json?: unknown }, unknown]>([
    ["fetchDiagnostics", () => fetchDiagnostics(), answerJson(diagnostics), { method: "GET", url: "/diagnostics" }, diagnostics],
    ["commitUnits", () => commitUnits([unit]), answerJson({ added: 1 }), { method: "POST", url: "/commit", json: { units: [unit] } }, { added: 1 }],
    ["listUnits with defaults", () => listUnits(), answerJson([unit]), { method: "GET", url: "/curate?limit=200&offset=0" }, { items: [unit], leftOut: "", listed: 1, firstFault: "" }],
    ["checkToken", () => checkToken(), answerJson([unit]), { method: "GET", url: "/curate?limit=1&offset=0" }, undefined],
    ["listUnits(500, 0)", () => listUnits(500, 0), answerJson([]), { method: "GET", url: "/curate?limit=500&offset=0" }, { items: [], leftOut: "", listed: 0, firstFault: "" }],
    ["askQuestion", () => askQuestion("Wie heiß ist es?", ignore, ignore), answerStream(""), { method: "POST", url: "/ask/stream", json: { question: "Wie heiß ist es?" } }, undefined],
    ["searchUnits with defaults", () => searchUnits("wasser"), answerJson([{ unit, score: 0.5 }]), { method: "POST", url: "/search", json: { q: "wasser", limit: 20 } }, { items: [{ unit, score: 0.5 }], leftOut: "" }],
    ["searchUnits(q, 30)", () => searchUnits("wasser", 30), answerJson([]), { method: "POST", url: "/search", json: { q: "wasser", limit: 30 } }, { items: [], leftOut: "" }],
    [
      "editUnit with a slash and a blank in the id",
      () => editUnit("ordner/eine einheit", { text: "neu", question: null }),
      answerJson({ text: "neu", question: null }),
      { method: "PATCH", url: "/curate/ordner%2Feine%20einheit", json: { text: "neu", question: null } },
      { text: "neu", question: null },
    ],
    ["deleteUnit", () => deleteUnit("ordner/eine einheit"), answerText("gelöscht", 200), { method: "DELETE", url: "/curate/ordner%2Feine%20einheit" }, undefined],
    [
      "deleteUnit with reserved and non-ASCII characters",
      () => deleteUnit("ä?#&+=%-_.!~*'()"),
      answerJson(null),
      { method: "DELETE", url: "/curate/%C3%A4%3F%23%26%2B%3D%25-_.!~*'()" },
      undefined,
    ],
  ])("%s", async (_case, call, route, expected, result) => {
    backend.route = route;
    expect(await call()).toEqual(result);

    const [request] = backend.requests;
    expect(request).toMatchObject({ method: expected.method, url: expected.url });
    expect(request.headers["x-sorterra-token"]).toBe("tok-1");
    if (expected.json === undefined) {
      expect(ourHeaders(request)).toEqual(["x-sorterra-token"]);
      expect(request.body.length).toBe(0);
    } else {
      expect(ourHeaders(request)).toEqual(["content-type", "x-sorterra-token"]);
      expect(request.headers["content-type"]).toBe("application/json");
      expect(JSON.parse(request.body.toString("utf8"))).toEqual(expected.json);
    }
  });

  it("uploads the file as the multipart part file with its name and bytes", async () => {
    const bytes = new Uint8Array([0, 255, 10, 13, 0xc3, 0xbc, 45, 45]);
    backend.route = answerStream(sse(doneEvent));
    await processFile(new File([bytes], "Bericht März.pdf", { type: "application/pdf" }), ignore);

    const [request] = backend.requests;
    expect(request).toMatchObject({ method: "POST", url: "/preview/stream" });
    expect(ourHeaders(request)).toEqual(["content-type", "x-sorterra-token"]);
    expect(request.headers["content-type"]).toMatch(/^multipart\/form-data; boundary=/);
    const form = await new Response(new Uint8Array(request.body), { headers: { "content-type": request.headers["content-type"]! } }).formData();
    expect([...form.keys()]).toEqual(["file"]);
    const file = form.get("file") as File;
    expect(file.name).toBe("Bericht März.pdf");
    expect(new Uint8Array(await file.arrayBuffer())).toEqual(bytes);
  });
});

describe("where requests go", () => {
  let tunnel: TestBackend;
  beforeAll(async () => {
    tunnel = await startTestBackend();
    tunnel.route = healthOrEmptyList;
  });
  afterAll(() => tunnel.close());

  it.each([
    ["beta", "tunnel"],
    ["local", "direct"],
    ["Beta", "direct"],
    ["", "direct"],
  ])("mode %j reaches the %s port", async (mode, expected) => {
    tunnel.requests.length = 0;
    signIn({ mode, localTunnelPort: tunnel.port });
    await listUnits();
    await probeHealth();
    const reached = { tunnel: tunnel.requests.length, direct: backend.requests.length };
    expect(reached).toEqual(expected === "tunnel" ? { tunnel: 2, direct: 0 } : { tunnel: 0, direct: 2 });
  });
});

describe("failures by status", () => {
  it.each<[string, () => Promise<unknown>, number, string, string]>([
    ["probeHealth", () => probeHealth(), 503, "Wartung", "Sorterra /health HTTP 503"],
    ["fetchDiagnostics", needsToken.fetchDiagnostics, 500, "kaputt", "Diagnose fehlgeschlagen (HTTP 500)"],
    ["processFile", needsToken.processFile, 500, "Datei zu groß", "Datei zu groß"],
    ["processFile", needsToken.processFile, 500, "", "Verarbeitung fehlgeschlagen (HTTP 500)"],
    ["processFile", needsToken.processFile, 204, "", "Verarbeitung fehlgeschlagen (HTTP 204)"],
    ["commitUnits", needsToken.commitUnits, 500, "Speicher voll", "Speicher voll"],
    ["commitUnits", needsToken.commitUnits, 500, "", "Übernahme fehlgeschlagen (HTTP 500)"],
    ["listUnits", needsToken.listUnits, 401, "", "KB laden fehlgeschlagen (HTTP 401)"],
    ["listUnits", needsToken.listUnits, 300, "weiter", "KB laden fehlgeschlagen (HTTP 300)"],
    ["checkToken", needsToken.checkToken, 401, "falsch", "Sorterra hat das Token abgelehnt (HTTP 401)."],
    ["checkToken", needsToken.checkToken, 403, "", "Sorterra hat das Token abgelehnt (HTTP 403)."],
    ["checkToken", needsToken.checkToken, 500, "kaputt", "Token-Prüfung fehlgeschlagen (HTTP 500)"],
    ["askQuestion", needsToken.askQuestion, 502, "Modell lädt", "Modell lädt"],
    ["askQuestion", needsToken.askQuestion, 502, "", "Frage fehlgeschlagen (HTTP 502)"],
    ["askQuestion", needsToken.askQuestion, 204, "", "Frage fehlgeschlagen (HTTP 204)"],
    ["searchUnits", needsToken.searchUnits, 500, "kaputt", "Suche fehlgeschlagen (HTTP 500)"],
    ["exportKnowledge", needsToken.exportKnowledge, 500, "kaputt", "Export fehlgeschlagen (HTTP 500)"],
    ["editUnit", needsToken.editUnit, 404, "weg", "Bearbeiten fehlgeschlagen (HTTP 404)"],
    ["deleteUnit", needsToken.deleteUnit, 404, "weg", "Löschen fehlgeschlagen (HTTP 404)"],
  ])("%s answered %i with body %j fails with %j", async (_name, call, status, body, message) => {
    backend.route = answerText(body, status);
    await expect(call()).rejects.toMatchObject({ ...failed(message, kindOfStatus(status)), status });
  });

  it("fails with the unreachable text when nothing listens", async () => {
    const closed = await startTestBackend();
    await closed.close();
    signIn({ localDirectPort: closed.port });
    await expect(listUnits()).rejects.toMatchObject(failed(unreachableText("http://127.0.0.1:" + closed.port), "unreachable"));
  });

  it("fails a success whose body is not JSON as a bad answer", async () => {
    backend.route = answerText("kein JSON", 200);
    await expect(listUnits()).rejects.toMatchObject(failed(NOT_JSON, "bad-answer"));
  });

  it("passes on a failure of the settings and sends nothing", async () => {
    host.failures.set("credential:read", "Schlüsselbund gesperrt");
    await expect(listUnits()).rejects.toMatchObject(failed("Schlüsselbund gesperrt"));
    expect(backend.requests).toEqual([]);
  });

  it("fails the processing call with the stream's own failure", async () => {
    backend.route = answerStream(sse({ type: "progress", label: "a" }));
    await expect(processFile(aFile(), ignore)).rejects.toMatchObject(failed("Kein Ergebnis erhalten."));
  });
});

describe("streaming calls", () => {
  // The backend holds the rest of its answer until the page has seen the first
  // event, so these only complete when events are handed on as they arrive.
  function streamInTwoParts(first: string, rest: string): { route: Route; seen: () => void } {
    let seen = () => {};
    const acknowledged = new Promise<void>((resolve) => (seen = resolve));
    const route: Route = async (_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      response.write(first);
      await acknowledged;
      response.end(rest);
    };
    return { route, seen: () => seen() };
  }

  it("hands progress on before the response has ended", async () => {
    const { route, seen } = streamInTwoParts(sse({ type: "progress", label: "Lese Seite 1" }), sse(doneEvent));
    backend.route = route;
    const labels: unknown[] = [];
    const result = await processFile(aFile(), (event) => {
      labels.push(event.label);
      seen();
    });
    expect(labels).toEqual(["Lese Seite 1"]);
    expect(result).toEqual({ source: "s", units: [unit], rejected_verbatim: 0, pages: 1, duplicates: [], leftOut: "" });
  });

  it("hands sources and answer text on as they arrive", async () => {
    const { route, seen } = streamInTwoParts(
      sse({ type: "sources", sources: [unit] }, { type: "token", text: "Bei 100 " }),
      sse({ type: "token", text: "°C." }),
    );
    backend.route = route;
    const heard: unknown[] = [];
    await askQuestion(
      "Wann siedet Wasser?",
      (sources) => heard.push(sources.items),
      (piece) => {
        heard.push(piece);
        seen();
      },
    );
    expect(heard).toEqual([[unit], "Bei 100 ", "°C."]);
  });
});

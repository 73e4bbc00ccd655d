// Records of an unexpected shape, on a real loopback server: the one operation fails
// with a text naming the member, members the page does not read pass, and a fitting
// record arrives with everything it carried.
import { failureText } from "@client/failure";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost } from "@client/test-support/fake-host";
import {
  askQuestion,
  commitUnits,
  editUnit,
  fetchDiagnostics,
  listUnits,
  probeHealth,
  processFile,
  searchUnits,
  UNEXPECTED_ANSWER,
} from ".";
import { answerJson, startTestBackend, type Route, type TestBackend } from "@client/test-support/backend-server";


const unit = { id: "u1", kind: "fakt", text: "Wasser siedet bei 100 °C.", question: null, tags: ["physik"] };
const done = { type: "done", source: { name: "a.pdf" }, units: [unit], rejected_verbatim: 0, pages: 1, duplicates: [] };
const health = { app: "sorterra", version: "1.0", sink_kind: "sqlite", tokens_configured: 1 };
const diagnostics = {
  backend: true,
  ollama_ok: true,
  tesseract_ok: false,
  models: { distill: { name: "qwen", present: true } },
  sink_kind: "sqlite",
  ocr_backend: "tesseract",
  dragdrop_logins: 2,
};

const sse = (...events: object[]): Route => (_request, response) => {
  response.writeHead(200, { "Content-Type": "text/event-stream" });
  response.end(events.map((event) => "data: " + JSON.stringify(event) + "\n\n").join(""));
};
const aFile = () => new File(["Inhalt"], "notiz.txt", { type: "text/plain" });
const failureOf = (call: Promise<unknown>) => call.then(() => "erfolgreich", (reason: unknown) => failureText(reason));

const calls = {
  processFile: () => processFile(aFile(), () => {}),
  askQuestion: () => askQuestion("Warum?", () => {}, () => {}),
  listUnits: () => listUnits(500, 0),
  searchUnits: () => searchUnits("wasser", 30),
  probeHealth: () => probeHealth(),
  fetchDiagnostics: () => fetchDiagnostics(),
  commitUnits: () => commitUnits([unit]),
  editUnit: () => editUnit("u1", { text: "neu" }),
};

let backend: TestBackend;
beforeAll(async () => {
  backend = await startTestBackend();
});
afterAll(() => backend.close());
beforeEach(() => {
  installFakeHost({ connection: { email: "a@b.de", localDirectPort: backend.port }, credential: "tok-1" });
});

describe("a record that does not fit fails its operation, naming the member", () => {
  it.each<[string, keyof typeof calls, Route, string]>([
    ['a "done" event without units', "processFile", sse({ ...done, units: undefined }), "units fehlt"],
    ['a "done" event whose units are null', "processFile", sse({ ...done, units: null }), "units ist keine Liste"],
    ["duplicates that are not a list", "processFile", sse({ ...done, duplicates: { u1: 0.9 } }), "duplicates ist keine Liste"],
    ["a page count given as text", "processFile", sse({ ...done, pages: "1" }), "pages ist keine Zahl"],
    ["answer sources that are an object", "askQuestion", sse({ type: "sources", sources: { u1: unit } }), "sources ist keine Liste"],
    ["a health answer without version", "probeHealth", answerJson({ ...health, version: undefined }), "version fehlt"],
    ["a health answer whose app is null", "probeHealth", answerJson({ ...health, app: null }), "app ist kein Text"],
    ["a health answer that is a text", "probeHealth", answerJson("ok"), "die Antwort ist kein Objekt"],
    ["diagnostics whose model presence is text", "fetchDiagnostics", answerJson({ ...diagnostics, models: { vision: { name: "llava", present: "ja" } } }), "models.vision.present ist kein Wahrheitswert"],
    ["diagnostics whose backend flag is null", "fetchDiagnostics", answerJson({ ...diagnostics, backend: null }), "backend ist kein Wahrheitswert"],
    ["diagnostics whose login count is text", "fetchDiagnostics", answerJson({ ...diagnostics, dragdrop_logins: "2" }), "dragdrop_logins ist keine Zahl"],
    ["a commit answer without added", "commitUnits", answerJson({}), "added fehlt"],
    ["an edit answer whose question is a number", "editUnit", answerJson({ question: 5 }), "question ist kein Text"],
  ])("%s (%s)", async (_case, call, route, member) => {
    backend.route = route;
    expect(await failureOf(calls[call]())).toBe(UNEXPECTED_ANSWER + member);
  });
});

// What each list call yields: the ids of the items kept, and the notice.
const listed: Record<"listUnits" | "searchUnits" | "processFile" | "askQuestion", () => Promise<[string[], string]>> = {
  listUnits: async () => {
    const { items, leftOut } = await listUnits(500, 0);
    return [items.map((item) => item.id), leftOut];
  },
  searchUnits: async () => {
    const { items, leftOut } = await searchUnits("wasser", 30);
    return [items.map((hit) => hit.unit.id), leftOut];
  },
  processFile: async () => {
    const result = await processFile(aFile(), () => {});
    return [[...result.units.map((item) => item.id), ...result.duplicates.map((hint) => "hint " + hint.unit_id)], result.leftOut];
  },
  askQuestion: async () => {
    let heard: [string[], string] = [[], ""];
    await askQuestion("Warum?", ({ items, leftOut }) => (heard = [items.map((item) => item.id), leftOut]), () => {});
    return heard;
  },
};

const one = "Sorterra hat 1 Eintrag in unerwarteter Form geschickt; er wird nicht gezeigt: ";
const two = "Sorterra hat 2 Einträge in unerwarteter Form geschickt; sie werden nicht gezeigt. Der erste: ";
const u2 = { ...unit, id: "u2" };
const u3 = { ...unit, id: "u3" };

describe("a list keeps every item it can read and names the first one it left out", () => {
  it.each<[string, keyof typeof listed, Route, string[], string]>([
    ["a unit whose tags are an object", "listUnits", answerJson([unit, { ...u2, tags: { a: 1 } }, u3]), ["u1", "u3"], one + "[1].tags ist keine Liste von Texten"],
    ["a unit whose text is a number", "listUnits", answerJson([{ ...unit, text: 42 }, u2]), ["u2"], one + "[0].text ist kein Text"],
    ["a tag that is not a text", "listUnits", answerJson([u2, { ...unit, tags: ["a", 7] }]), ["u2"], one + "[1].tags[1] ist kein Text"],
    ["a unit that is null, and one without an id", "listUnits", answerJson([null, u2, { ...unit, id: undefined }]), ["u2"], two + "[0] ist kein Objekt"],
    ["a source name that is a number", "listUnits", answerJson([{ ...unit, source: { source_name: 3 } }]), [], one + "[0].source.source_name ist kein Text"],
    ["a search hit without unit", "searchUnits", answerJson([{ score: 0.5 }, { unit: u2, score: 0.4 }]), ["u2"], one + "[0].unit fehlt"],
    ["a search hit whose score is text", "searchUnits", answerJson([{ unit, score: "hoch" }]), [], one + "[0].score ist keine Zahl"],
    ["a proposed unit whose kind is missing", "processFile", sse({ ...done, units: [{ ...unit, kind: undefined }, u2] }), ["u2"], one + "units[0].kind fehlt"],
    ["a duplicate hint without a score", "processFile", sse({ ...done, duplicates: [{ unit_id: "u1", existing_text: "x" }] }), ["u1"], one + "duplicates[0].score fehlt"],
    ["answer sources holding a unit without id", "askQuestion", sse({ type: "sources", sources: [{ ...unit, id: undefined }, u2] }), ["u2"], one + "sources[0].id fehlt"],
    ["nothing unreadable", "listUnits", answerJson([unit, u2]), ["u1", "u2"], ""],
  ])("%s (%s)", async (_case, call, route, kept, notice) => {
    backend.route = route;
    expect(await listed[call]()).toEqual([kept, notice]);
  });
});

describe("a null optional member counts as absent", () => {
  const nulls = { ...unit, tags: null, source: null, question: null };
  it.each<[string, keyof typeof calls, Route, unknown]>([
    ["a unit with null tags and source", "listUnits", answerJson([nulls]), { items: [{ ...unit, tags: undefined, question: null }], leftOut: "", listed: 1, firstFault: "" }],
    ["a null source name", "listUnits", answerJson([{ ...unit, source: { source_name: null, page: 3 } }]), { items: [{ ...unit, source: { page: 3 } }], leftOut: "", listed: 1, firstFault: "" }],
    ["a search hit's unit with null tags", "searchUnits", answerJson([{ unit: nulls, score: 0.5 }]), { items: [{ unit: { ...unit, tags: undefined }, score: 0.5 }], leftOut: "" }],
    ["a health answer with null sink_kind", "probeHealth", answerJson({ ...health, sink_kind: null }), { ...health, sink_kind: undefined }],
    ["a health answer without sink_kind", "probeHealth", answerJson({ ...health, sink_kind: undefined }), { ...health, sink_kind: undefined }],
    ["diagnostics without ocr_backend and logins", "fetchDiagnostics", answerJson({ ...diagnostics, ocr_backend: undefined, dragdrop_logins: null }), { ...diagnostics, ocr_backend: undefined, dragdrop_logins: undefined }],
    ["diagnostics with null models and sink", "fetchDiagnostics", answerJson({ ...diagnostics, models: { distill: null, vision: null }, sink_kind: null }), { ...diagnostics, models: {}, sink_kind: undefined }],
  ])("%s (%s)", async (_case, call, route, expected) => {
    backend.route = route;
    expect(await calls[call]()).toEqual(expected);
  });

  it("a null member of an edit's answer leaves the unit's member alone", async () => {
    backend.route = answerJson({ text: null, tags: null, question: null });
    const changes = await editUnit("u1", { text: "neu" });
    expect(changes).toStrictEqual({ question: null });
    expect({ ...unit, ...changes }).toStrictEqual({ ...unit, question: null });
  });

  it("a proposed unit goes back in the commit as it came, its null members included", async () => {
    backend.route = sse({ ...done, units: [nulls] });
    const preview = await processFile(aFile(), () => {});
    backend.route = answerJson({ added: 1 });
    await commitUnits(preview.units);
    expect(JSON.parse(backend.requests.at(-1)!.body.toString())).toStrictEqual({ units: [nulls] });
  });
});

describe("records that fit", () => {
  it("keep members the page does not read, and optional members may be left out", async () => {
    const extra = { ...unit, tags: undefined, question: undefined, embedding: [0.1, 0.2], source: { source_name: "a.pdf", page: 3 } };
    backend.route = answerJson([extra]);
    expect((await listUnits(500, 0)).items).toEqual([{ ...extra }]);
  });

  it.each<[string, unknown]>([
    ["left out", undefined],
    ["null", null],
  ])("a done event whose counts are %s keeps its units and gives the counts as unknown", async (_case, count) => {
    backend.route = sse({ ...done, pages: count, rejected_verbatim: count });
    const preview = await processFile(aFile(), () => {});
    expect(preview).toMatchObject({ pages: null, rejected_verbatim: null, units: [unit] });
  });

  it("a done event without duplicates, or with null, has none", async () => {
    for (const duplicates of [undefined, null]) {
      backend.route = sse({ ...done, duplicates, extra: "mitgeführt" });
      expect((await processFile(aFile(), () => {})).duplicates).toEqual([]);
    }
  });

  it("null sources count as none, and the answer text still arrives", async () => {
    backend.route = sse({ type: "sources", sources: null }, { type: "token", text: "Weil" });
    const heard: unknown[] = [];
    await askQuestion("Warum?", (sources) => heard.push(sources), (piece) => heard.push(piece));
    expect(heard).toEqual([{ items: [], leftOut: "" }, "Weil"]);
  });

  it("an error event still wins over a done event of the wrong shape", async () => {
    backend.route = sse({ ...done, units: 3 }, { type: "error", error: "Ollama antwortet nicht" });
    expect(await failureOf(calls.processFile())).toBe("Ollama antwortet nicht");
  });

  it("diagnostics without models pass: the overview shows none", async () => {
    backend.route = answerJson({ ...diagnostics, models: undefined });
    expect(await fetchDiagnostics()).toEqual({ ...diagnostics, models: undefined });
  });
});

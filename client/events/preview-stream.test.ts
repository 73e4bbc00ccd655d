import { failureText } from "@client/failure";
import { describe, expect, it } from "vitest";
import { NO_RESULT, readPreviewStream, type StreamEvent } from ".";
import { ERROR_WITHOUT_TEXT } from "./member-text";
import { streamOf } from "@client/test-support/streams";

const block = (event: object) => "data: " + JSON.stringify(event) + "\n\n";
const progress = (label: string) => block({ type: "progress", label });
const unit = { id: "u1", kind: "fakt", text: "Wasser siedet bei 100 °C.", question: null, extra: [1] };
const done = { type: "done", source: { name: "a.pdf" }, units: [unit], rejected_verbatim: 2, pages: 3 };
const result = { source: { name: "a.pdf" }, units: [unit], rejected_verbatim: 2, pages: 3, duplicates: [], leftOut: "" };

async function outcome(stream: string) {
  const labels: unknown[] = [];
  const settled = await readPreviewStream(streamOf([stream]), (event: StreamEvent) => labels.push(event.label)).then(
    (value) => ({ value }),
    (failure: unknown) => ({ failure: failureText(failure) }),
  );
  return { ...settled, labels };
}

describe("readPreviewStream", () => {
  it.each<[string, string, { value: object } | { failure: string }, string[]]>([
    ["progress, then done", progress("Lese Seite 1") + block(done), { value: result }, ["Lese Seite 1"]],
    ["progress, then error, then done", progress("a") + block({ type: "error", error: "OCR fehlt" }) + block(done), { failure: "OCR fehlt" }, ["a"]],
    ["progress after an error", block({ type: "error", error: "x" }) + progress("b"), { failure: "x" }, ["b"]],
    ["two errors", block({ type: "error", error: "erst" }) + block({ type: "error", error: "zuletzt" }) + block(done), { failure: "zuletzt" }, []],
    ["an empty error clearing an earlier one", block({ type: "error", error: "x" }) + block({ type: "error", error: "" }) + block(done), { value: result }, []],
    ["an error without error member", block({ type: "error" }) + block(done), { failure: ERROR_WITHOUT_TEXT }, []],
    ["an error whose value is a number", block({ type: "error", error: 500 }), { failure: "500" }, []],
    ["no event at all", "", { failure: NO_RESULT }, []],
    ["only progress", progress("a") + progress("b"), { failure: NO_RESULT }, ["a", "b"]],
    ["a done without its blank line", progress("a") + block(done).trimEnd(), { failure: NO_RESULT }, ["a"]],
    ["two done events", block({ ...done, pages: 1 }) + block(done), { value: result }, []],
    ["duplicates null", block({ ...done, duplicates: null }), { value: result }, []],
    [
      "duplicates and further members",
      block({ ...done, duplicates: [{ unit_id: "u1", existing_text: "t", score: 0.9 }], took_ms: 5 }),
      { value: { ...result, duplicates: [{ unit_id: "u1", existing_text: "t", score: 0.9 }] } },
      [],
    ],
    [
      "the counts of text recognition",
      block({ ...done, ocr_pages: 2, empty_pages: 1, ocr_note: "Nur die ersten 2 Seiten…" }),
      { value: { ...result, ocr_pages: 2, empty_pages: 1, ocr_note: "Nur die ersten 2 Seiten…" } },
      [],
    ],
    ["counts of text recognition null", block({ ...done, ocr_pages: null, empty_pages: null }), { value: result }, []],
    ["a count of text recognition that is no number", block({ ...done, ocr_pages: "2" }), { failure: expect.stringContaining("ocr_pages") as string }, []],
    ["events of other types", block({ type: "token", text: "x" }) + block({ label: "ohne Typ" }) + block(done), { value: result }, []],
  ])("%s", async (_case, stream, expected, labels) => {
    expect(await outcome(stream)).toEqual({ ...expected, labels });
  });

  it("hands the whole progress event on", async () => {
    const events: StreamEvent[] = [];
    await readPreviewStream(streamOf([block({ type: "progress", label: "a", step: 2 }) + block(done)]), (e) => events.push(e));
    expect(events).toEqual([{ type: "progress", label: "a", step: 2 }]);
  });
});

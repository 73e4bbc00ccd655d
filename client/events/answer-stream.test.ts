import { describe, expect, it } from "vitest";
import { readAnswerStream } from ".";
import type { KnowledgeUnit } from "../backend/records";
import { ERROR_WITHOUT_TEXT } from "./member-text";
import { streamOf } from "./test-stream";

const block = (event: object) => "data: " + JSON.stringify(event) + "\n\n";
const unit = (id: string): KnowledgeUnit => ({ id, kind: "fakt", text: "t " + id, question: null });

type Heard = ["sources", KnowledgeUnit[]] | ["text", string];

async function outcome(stream: string) {
  const heard: Heard[] = [];
  const settled = await readAnswerStream(
    streamOf([stream]),
    (sources) => heard.push(["sources", sources]),
    (piece) => heard.push(["text", piece]),
  ).then(
    () => ({ completed: true }),
    (failure: unknown) => ({ failure }),
  );
  return { ...settled, heard };
}

describe("readAnswerStream", () => {
  it.each<[string, string, { completed: true } | { failure: string }, Heard[]]>([
    ["an empty stream", "", { completed: true }, []],
    [
      "only tokens",
      block({ type: "token", text: "Die " }) + block({ type: "token", text: "Antwort." }),
      { completed: true },
      [["text", "Die "], ["text", "Antwort."]],
    ],
    [
      "two sources events",
      block({ type: "sources", sources: [unit("a")] }) + block({ type: "sources", sources: [unit("b"), unit("c")] }),
      { completed: true },
      [["sources", [unit("a")]], ["sources", [unit("b"), unit("c")]]],
    ],
    [
      "sources absent or null, text absent or null",
      block({ type: "sources" }) + block({ type: "sources", sources: null }) + block({ type: "token" }) + block({ type: "token", text: null }),
      { completed: true },
      [["sources", []], ["sources", []], ["text", ""], ["text", ""]],
    ],
    [
      "an error, then more text",
      block({ type: "token", text: "a" }) + block({ type: "error", error: "Modell fehlt" }) + block({ type: "token", text: "b" }),
      { failure: "Modell fehlt" },
      [["text", "a"], ["text", "b"]],
    ],
    ["an error cleared by an empty one", block({ type: "error", error: "x" }) + block({ type: "error", error: "" }), { completed: true }, []],
    ["an error without error member", block({ type: "error" }), { failure: ERROR_WITHOUT_TEXT }, []],
    ["events of other types", block({ type: "progress", label: "x" }) + block({ type: "done" }), { completed: true }, []],
  ])("%s", async (_case, stream, expected, heard) => {
    expect(await outcome(stream)).toEqual({ ...expected, heard });
  });
});

import { failureText } from "@client/failure";
import { failed } from "@client/test-support/failures";
import { describe, expect, it } from "vitest";
import { CONNECTION_BROKEN, readAnswerStream } from ".";
import type { KnowledgeUnit } from "@client/backend/records";
import { ERROR_WITHOUT_TEXT } from "./member-text";
import { streamOf } from "@client/test-support/streams";

const block = (event: object) => "data: " + JSON.stringify(event) + "\n\n";
const unit = (id: string): KnowledgeUnit => ({ id, kind: "fakt", text: "t " + id, question: null });

type Heard = ["sources", KnowledgeUnit[]] | ["text", string];

async function outcome(stream: string) {
  const heard: Heard[] = [];
  const settled = await readAnswerStream(
    streamOf([stream]),
    (sources) => heard.push(["sources", sources.items]),
    (piece) => heard.push(["text", piece]),
  ).then(
    () => ({ completed: true }),
    (failure: unknown) => ({ failure: failureText(failure) }),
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
    // The web view ends a body cut off mid-way like a complete one.
    [
      "a body cut off inside an event",
      block({ type: "token", text: "Die " }) + 'data: {"type":"token","te',
      { failure: CONNECTION_BROKEN },
      [["text", "Die "]],
    ],
    ["a last event without its blank line", block({ type: "token", text: "a" }).trimEnd(), { failure: CONNECTION_BROKEN }, []],
    ["a line feed after the last blank line", block({ type: "token", text: "a" }) + "\n", { completed: true }, [["text", "a"]]],
    [
      "an error, then a body cut off",
      block({ type: "error", error: "Modell fehlt" }) + "data: {",
      { failure: "Modell fehlt" },
      [],
    ],
  ])("%s", async (_case, stream, expected, heard) => {
    expect(await outcome(stream)).toEqual({ ...expected, heard });
  });

  it("fails as broken off when the body ends inside a character", async () => {
    const pieces: string[] = [];
    const body = streamOf([block({ type: "token", text: "a" }), new Uint8Array([0xc3])]);
    await expect(readAnswerStream(body, () => {}, (piece) => pieces.push(piece))).rejects.toMatchObject(failed(CONNECTION_BROKEN));
    expect(pieces).toEqual(["a"]);
  });
});

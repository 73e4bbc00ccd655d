import { failed } from "@client/test-support/failures";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { CONNECTION_BROKEN, EVENT_TOO_LARGE, MAX_EVENT_CHARACTERS, readEventStream, type StreamEvent } from ".";
import { cutAt, streamOf, utf8 } from "@client/test-support/streams";

async function eventsOf(chunks: ReadonlyArray<string | Uint8Array>): Promise<StreamEvent[]> {
  const events: StreamEvent[] = [];
  await readEventStream(streamOf(chunks), (event) => events.push(event));
  return events;
}

// "ü" is two bytes in UTF-8; this cuts between them.
function cutInsideUmlaut(text: string): Uint8Array[] {
  const bytes = utf8(text);
  return cutAt(bytes, [bytes.indexOf(0xc3) + 1]);
}

describe("readEventStream framing", () => {
  it.each<[string, ReadonlyArray<string | Uint8Array>, StreamEvent[]]>([
    ["an empty stream", [], []],
    ["a block split inside ü", cutInsideUmlaut('data: {"label":"Prüfung"}\n\n'), [{ label: "Prüfung" }]],
    ["two events in one chunk", ['data: {"n":1}\n\ndata: {"n":2}\n\n'], [{ n: 1 }, { n: 2 }]],
    ["a blank line split across chunks", ['data: {"n":1}\n', '\ndata: {"n":2}\n', "\n"], [{ n: 1 }, { n: 2 }]],
    ["a block in one-character chunks", [..."data: {\"n\":1}\n\n"], [{ n: 1 }]],
    ["a last block without its blank line", ['data: {"n":1}\n\ndata: {"n":2}\n'], [{ n: 1 }]],
    ["broken JSON, then a good block", ['data: {"n":\n\ndata: {"n":2}\n\n'], [{ n: 2 }]],
    ["an event: line before the data", ['event: done\ndata: {"type":"progress"}\n\n'], [{ type: "progress" }]],
    ["no blank after data:", ['data:{"n":1}\n\n'], [{ n: 1 }]],
    ["only the first data line counts", ['data: {"n":1}\ndata: {"n":2}\n\n'], [{ n: 1 }]],
    ["a block without a data line", [': Kommentar\nid: 7\n\ndata: {"n":2}\n\n'], [{ n: 2 }]],
    ["data: not at the start of a line", [' data: {"n":1}\n\nData: {"n":2}\n\n'], []],
    ["a third line feed starting the next block", ['data: {"n":1}\n\n\ndata: {"n":2}\n\n'], [{ n: 1 }, { n: 2 }]],
    ["data that is not a JSON object", ['data: 42\n\ndata: [1]\n\ndata: null\n\ndata: "x"\n\n'], []],
    ["invalid bytes", [new Uint8Array([...utf8('data: {"t":"a'), 0xff, ...utf8('b"}\n\n')])], [{ t: "a\uFFFDb" }]],
    ["an unfinished character at the end", [new Uint8Array([...utf8('data: {"n":1}\n\n'), 0xc3])], [{ n: 1 }]],
  ])("%s", async (_case, chunks, expected) => {
    expect(await eventsOf(chunks)).toEqual(expected);
  });

  it("fails as broken off when the body fails, after handing on what came before", async () => {
    const events: StreamEvent[] = [];
    let reads = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (reads++ === 0) controller.enqueue(utf8('data: {"n":1}\n\ndata: {"n"'));
        else controller.error(new TypeError("terminated"));
      },
    });
    await expect(readEventStream(body, (event) => events.push(event))).rejects.toMatchObject(failed(CONNECTION_BROKEN));
    expect(events).toEqual([{ n: 1 }]);
  });
});

// Lines end in LF, CR LF or a lone CR, as server-sent events allow, also mixed and
// with a CR LF pair cut between two chunks.
describe("readEventStream line ends", () => {
  it.each<[string, ReadonlyArray<string>, StreamEvent[]]>([
    ["LF", ['event: x\ndata: {"n":1}\n\ndata: {"n":2}\n\n'], [{ n: 1 }, { n: 2 }]],
    ["CR LF", ['event: x\r\ndata: {"n":1}\r\n\r\ndata: {"n":2}\r\n\r\n'], [{ n: 1 }, { n: 2 }]],
    ["CR", ['event: x\rdata: {"n":1}\r\rdata: {"n":2}\r\r'], [{ n: 1 }, { n: 2 }]],
    ["mixed in one block", ['event: x\r\ndata: {"n":1}\r\n', 'data: {"n":2}\n\r\rdata: {"n":3}\r\n\n'], [{ n: 1 }, { n: 3 }]],
    ["CR LF cut between CR and LF", ['data: {"n":1}\r', '\n\r', '\ndata: {"n":2}\r\n\r\n'], [{ n: 1 }, { n: 2 }]],
    ["CR at a chunk's end, CR after it", ['data: {"n":1}\r', '\rdata: {"n":2}\r', "\r"], [{ n: 1 }, { n: 2 }]],
    ["CR LF after an empty chunk", ['data: {"n":1}\r', "", '\n\r\ndata: {"n":2}\r\n\r\n'], [{ n: 1 }, { n: 2 }]],
    ["a lone CR ending the data line", ['data: {"n":1}\rid: 7\r\r'], [{ n: 1 }]],
    ["CR LF inside the last block without its end", ['data: {"n":1}\r\n\r\ndata: {"n":2}\r\n'], [{ n: 1 }]],
  ])("%s", async (_case, chunks, expected) => {
    expect(await eventsOf(chunks)).toEqual(expected);
  });
});

describe("readEventStream whatever the chunking", () => {
  // Cut points anywhere in the bytes, also inside multi-byte characters.
  const chunkedBytes = (text: string): fc.Arbitrary<Uint8Array[]> => {
    const bytes = utf8(text);
    if (bytes.length < 2) return fc.constant([bytes]);
    return fc
      .uniqueArray(fc.integer({ min: 1, max: bytes.length - 1 }), { maxLength: 40 })
      .map((offsets) => cutAt(bytes, offsets.sort((a, b) => a - b)));
  };

  const jsonObject = fc.dictionary(
    fc.string({ unit: "grapheme", maxLength: 6 }),
    fc.oneof(fc.string({ unit: "grapheme", maxLength: 12 }), fc.integer(), fc.boolean(), fc.constant(null)),
    { maxKeys: 4 },
  );

  it("hands on exactly the events that were sent", async () => {
    const block = jsonObject.chain((event) =>
      fc
        .constantFrom("data: ", "data:", "event: x\ndata: ", ": kommentar\ndata:  ")
        .chain((prefix) =>
          fc.constantFrom("\n", "\r\n", "\r").map((end) => ({
            event,
            text: prefix.replaceAll("\n", end) + JSON.stringify(event) + end + end,
          })),
        ),
    );
    const stream = fc
      .array(block, { maxLength: 8 })
      .chain((blocks) => chunkedBytes(blocks.map((b) => b.text).join("")).map((chunks) => ({ blocks, chunks })));
    await fc.assert(
      fc.asyncProperty(stream, async ({ blocks, chunks }) => {
        expect(await eventsOf(chunks)).toEqual(blocks.map((b) => b.event));
      }),
    );
  });

  it("hands on the same events as one single chunk, for any text", async () => {
    const piece = fc.constantFrom("\n", "\n\n", "\r\n", "\r", "data:", "data: ", "event: x", "ü", "€", "😀", "{", "}", '"', ":", "a", '{"t":"ö"}', 'data: {"t":"😀"}\n');
    const text = fc.array(piece, { maxLength: 60 }).map((pieces) => pieces.join(""));
    await fc.assert(
      fc.asyncProperty(text.chain((t) => chunkedBytes(t).map((chunks) => ({ t, chunks }))), async ({ t, chunks }) => {
        expect(await eventsOf(chunks)).toEqual(await eventsOf([t]));
      }),
      { numRuns: 300 },
    );
  });
});

describe("readEventStream with an event that does not end", () => {
  const PIECE = 64 * 1024;

  // A body that sends one event of `eventBytes` ASCII bytes (a blank line after it
  // when `ended`), then a last short event, pulled in pieces of 64 KiB. It records
  // how many bytes were pulled and whether the reader cancelled it.
  function bodyWithEvent(eventBytes: number, ended: boolean) {
    const head = utf8('data: {"n":1}\n\ndata: {"t":"');
    const tail = utf8(ended ? '"}\n\ndata: {"n":3}\n\n' : "");
    const total = head.length + eventBytes + tail.length;
    const state = { pulled: 0, cancelled: false, total };
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (state.pulled >= total) return controller.close();
        const piece = new Uint8Array(Math.min(PIECE, total - state.pulled)).fill(0x61);
        for (let i = 0; i < piece.length; i++) {
          const at = state.pulled + i;
          if (at < head.length) piece[i] = head[at]!;
          else if (at >= total - tail.length) piece[i] = tail[at - (total - tail.length)]!;
        }
        state.pulled += piece.length;
        controller.enqueue(piece);
      },
      cancel() {
        state.cancelled = true;
      },
    });
    return { body, state };
  }

  it("hands on a large event that stays within the limit", async () => {
    const { body, state } = bodyWithEvent(MAX_EVENT_CHARACTERS / 2, true);
    const sizes: number[] = [];
    await readEventStream(body, (event) => sizes.push(typeof event.t === "string" ? event.t.length : -1));
    expect(sizes).toEqual([-1, MAX_EVENT_CHARACTERS / 2, -1]);
    expect(state.cancelled).toBe(false);
  });

  // What is kept of an unfinished event counts, whether or not its end would come.
  it.each([
    ["20 MB with a blank line after it", 20 * 1000 * 1000, true],
    ["50 MB without a blank line", 50 * 1000 * 1000, false],
  ])("fails on an event %s, and stops reading", async (_case, eventBytes, ended) => {
    const { body, state } = bodyWithEvent(eventBytes, ended);
    const events: StreamEvent[] = [];
    await expect(readEventStream(body, (event) => events.push(event))).rejects.toMatchObject(failed(EVENT_TOO_LARGE));
    expect(events).toEqual([{ n: 1 }]);
    expect(state.cancelled).toBe(true);
    // Reading stopped within a piece or two of the limit, long before the end.
    expect(state.pulled).toBeLessThanOrEqual(MAX_EVENT_CHARACTERS + 3 * PIECE);
  });
});

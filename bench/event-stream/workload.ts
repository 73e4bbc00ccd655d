// The event-stream benchmark's inputs and readers: our reader against npm
// eventsource-parser on the same bytes in the same chunks. Bundled once and run
// both in Node and in Chromium by run.mjs, so both places run the same code.
import { createParser } from "eventsource-parser";
import { readEventStream } from "@client/events";
import { chunksOf, streamOf, utf8 } from "@client/test-support/streams";

interface Shape {
  name: string;
  chunks: Uint8Array[];
  events: number;
  bytes: number;
  /**
   * Held to the parity budget: the streams the backend writes, with LF. Streams with
   * CR LF are read through one more pass that turns their line ends into LF, and
   * their figure is shown beside the others.
   */
  budgeted: boolean;
}

export type ReaderName = "ours" | "parser";

const KiB = 1024;
const block = (event: object, lineEnd = "\n") => "data: " + JSON.stringify(event) + lineEnd + lineEnd;

// Answer pieces of 200 bytes each on average (20 MB for 100,000), with some
// two-byte characters in them; lines end in LF unless told otherwise.
function manySmallEvents(count: number, lineEnd = "\n"): Uint8Array {
  const text = "Wasser siedet bei 100 °C, Eis schmilzt bei 0 °C; größere Höhen senken den Siedepunkt. ".repeat(2).slice(0, 146);
  const blocks: string[] = [];
  for (let n = 0; n < count; n++) blocks.push(block({ type: "token", text, n }, lineEnd));
  return utf8(blocks.join(""));
}

function fewLargeEvents(count: number, size: number): Uint8Array {
  const text = "Ä".repeat(size / 4) + "a".repeat(size / 2);
  return utf8(Array.from({ length: count }, (_, n) => block({ type: "done", text, n })).join(""));
}

function shapes(): Shape[] {
  const small = manySmallEvents(100_000);
  const large = fewLargeEvents(4, 1024 * KiB);
  const crLf = manySmallEvents(100_000, "\r\n");
  return [
    { name: "100,000 events, 16 KiB chunks", chunks: chunksOf(small, 16 * KiB), events: 100_000, bytes: small.length, budgeted: true },
    { name: "100,000 events, 64 B chunks", chunks: chunksOf(small, 64), events: 100_000, bytes: small.length, budgeted: true },
    { name: "4 events of 1 MB, 1 KiB chunks", chunks: chunksOf(large, KiB), events: 4, bytes: large.length, budgeted: true },
    {
      name: "100,000 events ending in CR LF, 16 KiB chunks",
      chunks: chunksOf(crLf, 16 * KiB),
      events: 100_000,
      bytes: crLf.length,
      budgeted: false,
    },
  ];
}

async function readWithOurs(chunks: Uint8Array[]): Promise<number> {
  let events = 0;
  await readEventStream(streamOf(chunks), () => events++);
  return events;
}

// The parser yields data texts; parsing them as JSON is what our reader does too.
async function readWithParser(chunks: Uint8Array[]): Promise<number> {
  let events = 0;
  const parser = createParser({
    onEvent(event) {
      JSON.parse(event.data);
      events++;
    },
  });
  const reader = streamOf(chunks).getReader();
  const decoder = new TextDecoder();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return events;
    parser.feed(decoder.decode(value, { stream: true }));
  }
}

const readers: Record<ReaderName, (chunks: Uint8Array[]) => Promise<number>> = {
  ours: readWithOurs,
  parser: readWithParser,
};

let prepared: Shape[] = [];

// Builds the inputs once; the chunks stay here so that a browser page does not
// have to receive them from outside.
export function prepare(): { name: string; events: number; bytes: number; chunkCount: number; budgeted: boolean }[] {
  if (prepared.length === 0) prepared = shapes();
  return prepared.map(({ name, events, bytes, chunks, budgeted }) => ({ name, events, bytes, chunkCount: chunks.length, budgeted }));
}

// One complete read of one input; the caller measures it.
export async function runOnce(shape: number, reader: ReaderName): Promise<void> {
  const { name, chunks, events } = prepared[shape];
  const read = await readers[reader](chunks);
  if (read !== events) throw new Error(`${name}: ${reader} read ${read} events of ${events}`);
}

// The framing loop shared by the processing and the answering stream.
import { createBlockCutter } from "./block-cutter";
import { createLineEndUnifier } from "./line-ends";
import { blockEvent, type StreamEvent } from "./stream-event";
import { connectionBroken, eventTooLarge, MAX_EVENT_CHARACTERS } from "./stream-failures";

export type StreamEventHandler = (event: StreamEvent) => void;

export interface StreamEnd {
  /**
   * The body ended inside an event: text after the last blank line, which is dropped.
   * The web view ends a body whose connection broke off like a complete one, so this
   * is the only trace of the break that it leaves.
   */
  cutOff: boolean;
}

// Hands each event to the handler as soon as its block is complete, in stream
// order, and completes when the body has ended. Lines may end in LF, CR LF or CR.
// A last block without its blank line, and the bytes of an unfinished UTF-8
// sequence, are dropped. Fails when the connection breaks off, and when one event
// grows beyond MAX_EVENT_CHARACTERS: the body is then cancelled, so the backend
// stops sending and nothing more is kept.
export async function readEventStream(
  body: ReadableStream<Uint8Array>,
  handler: StreamEventHandler,
): Promise<StreamEnd> {
  const reader = body.getReader();
  const decoder = new TextDecoder("utf-8");
  const unifyLineEnds = createLineEndUnifier();
  const cutter = createBlockCutter((text, start, end) => {
    const event = blockEvent(text, start, end);
    if (event) handler(event);
  });
  for (;;) {
    let chunk: ReadableStreamReadResult<Uint8Array>;
    try {
      chunk = await reader.read();
    } catch {
      throw connectionBroken();
    }
    if (chunk.done) return { cutOff: cutter.unfinished() || decoder.decode().length > 0 };
    if (cutter.cut(unifyLineEnds(decoder.decode(chunk.value, { stream: true }))) > MAX_EVENT_CHARACTERS) {
      reader.cancel().catch(() => {});
      throw eventTooLarge();
    }
  }
}

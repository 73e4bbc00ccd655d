// The framing loop shared by the processing and the answering stream.
import { createBlockCutter } from "./block-cutter";
import { blockEvent, type StreamEvent } from "./stream-event";

export type StreamEventHandler = (event: StreamEvent) => void;

// Hands each event to the handler as soon as its block is complete, in stream
// order, and completes when the body has ended. A last block without its blank
// line, and the bytes of an unfinished UTF-8 sequence, are dropped.
export async function readEventStream(body: ReadableStream<Uint8Array>, handler: StreamEventHandler): Promise<void> {
  const reader = body.getReader();
  const decoder = new TextDecoder("utf-8");
  const cut = createBlockCutter((text, start, end) => {
    const event = blockEvent(text, start, end);
    if (event) handler(event);
  });
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return;
    cut(decoder.decode(value, { stream: true }));
  }
}

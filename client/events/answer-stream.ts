// The answering stream of "/ask/stream": the sources, then the answer in pieces.
import type { KnowledgeUnit } from "../backend/records";
import { errorText, memberText } from "./member-text";
import { readEventStream } from "./read-event-stream";
import { CONNECTION_BROKEN } from "./stream-failures";

export async function readAnswerStream(
  body: ReadableStream<Uint8Array>,
  onSources: (sources: KnowledgeUnit[]) => void,
  onText: (piece: string) => void,
): Promise<void> {
  let error = "";
  const { cutOff } = await readEventStream(body, (event) => {
    if (event.type === "sources") onSources((event.sources ?? []) as KnowledgeUnit[]);
    else if (event.type === "token") onText(memberText(event.text));
    else if (event.type === "error") error = errorText(event);
  });
  if (error !== "") throw error;
  // The answer has no closing event, so an answer cut off mid-event would otherwise
  // pass for a whole one.
  if (cutOff) throw CONNECTION_BROKEN;
}

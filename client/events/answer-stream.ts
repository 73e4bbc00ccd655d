// The answering stream of "/ask/stream": the sources, then the answer in pieces.
import type { KnowledgeUnit } from "../backend/records";
import { errorText, memberText } from "./member-text";
import { readEventStream } from "./read-event-stream";

export async function readAnswerStream(
  body: ReadableStream<Uint8Array>,
  onSources: (sources: KnowledgeUnit[]) => void,
  onText: (piece: string) => void,
): Promise<void> {
  let error = "";
  await readEventStream(body, (event) => {
    if (event.type === "sources") onSources((event.sources ?? []) as KnowledgeUnit[]);
    else if (event.type === "token") onText(memberText(event.text));
    else if (event.type === "error") error = errorText(event);
  });
  if (error !== "") throw error;
}

// The answering stream of "/ask/stream": the sources, then the answer in pieces.
import { checkList } from "@client/backend/check-record";
import { knowledgeUnit } from "@client/backend/record-schemas";
import type { KnowledgeUnit, ReadList } from "@client/backend/records";
import { errorText, memberText } from "./member-text";
import { readEventStream } from "./read-event-stream";
import { ClientFailure, failureText } from "@client/failure";
import { connectionBroken } from "./stream-failures";

export async function readAnswerStream(
  body: ReadableStream<Uint8Array>,
  onSources: (sources: ReadList<KnowledgeUnit>) => void,
  onText: (piece: string) => void,
): Promise<void> {
  let error = "";
  // Sources that are no list at all fail the answer; they are never shown.
  let unusable = "";
  const { cutOff } = await readEventStream(body, (event) => {
    if (event.type === "sources") {
      let sources: ReadList<KnowledgeUnit>;
      try {
        sources = checkList(knowledgeUnit, event.sources ?? [], "sources");
      } catch (reason) {
        if (unusable === "") unusable = failureText(reason);
        return;
      }
      onSources(sources);
    } else if (event.type === "token") onText(memberText(event.text));
    else if (event.type === "error") error = errorText(event);
  });
  if (error !== "") throw new ClientFailure("backend-error", error);
  if (unusable !== "") throw new ClientFailure("bad-answer", unusable);
  // The answer has no closing event, so an answer cut off mid-event would otherwise
  // pass for a whole one.
  if (cutOff) throw connectionBroken();
}

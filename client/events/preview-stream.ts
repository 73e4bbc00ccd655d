// The processing stream of "/preview/stream": progress events, then the result.
import { checkList, checkListAsReceived, checkRecord } from "@client/backend/check-record";
import { duplicateHint, knowledgeUnit, previewDone } from "@client/backend/record-schemas";
import type { PreviewResult } from "@client/backend/records";
import { ClientFailure, failureText } from "@client/failure";
import { errorText } from "./member-text";
import { readEventStream } from "./read-event-stream";
import type { StreamEvent } from "./stream-event";

export const NO_RESULT = "Kein Ergebnis erhalten.";

// Throws the failure text when the event does not have the result's shape.
function previewResult(event: StreamEvent): PreviewResult {
  const done = checkRecord(previewDone, event);
  // The units go back in the commit as they came.
  const units = checkListAsReceived(knowledgeUnit, done.units, "units");
  const duplicates = checkList(duplicateHint, done.duplicates ?? [], "duplicates");
  return {
    source: done.source,
    units: units.items,
    rejected_verbatim: done.rejected_verbatim ?? null,
    pages: done.pages ?? null,
    ocr_pages: done.ocr_pages,
    empty_pages: done.empty_pages,
    ocr_note: done.ocr_note,
    duplicates: duplicates.items,
    leftOut: [units.leftOut, duplicates.leftOut].filter((notice) => notice !== "").join(" "),
  };
}

// Reads to the end whatever arrives: an error does not stop progress from being
// handed on, and it wins over any "done". A "done" of the wrong shape counts as no
// result, with its own text.
export async function readPreviewStream(
  body: ReadableStream<Uint8Array>,
  onProgress: (event: StreamEvent) => void,
): Promise<PreviewResult> {
  let result: PreviewResult | undefined;
  let unusable = "";
  let error = "";
  await readEventStream(body, (event) => {
    if (event.type === "progress") onProgress(event);
    else if (event.type === "done") {
      try {
        result = previewResult(event);
      } catch (reason) {
        unusable = failureText(reason);
      }
    } else if (event.type === "error") error = errorText(event);
  });
  if (error !== "") throw new ClientFailure("backend-error", error);
  if (unusable !== "") throw new ClientFailure("bad-answer", unusable);
  if (result === undefined) throw new ClientFailure("no-result", NO_RESULT);
  return result;
}

// The processing stream of "/preview/stream": progress events, then the result.
import type { PreviewResult } from "../backend/records";
import { errorText } from "./member-text";
import { readEventStream } from "./read-event-stream";
import type { StreamEvent } from "./stream-event";

export const NO_RESULT = "Kein Ergebnis erhalten.";

function previewResult(done: StreamEvent): PreviewResult {
  return {
    source: done.source,
    units: done.units as PreviewResult["units"],
    rejected_verbatim: done.rejected_verbatim as number,
    pages: done.pages as number,
    duplicates: (done.duplicates ?? []) as PreviewResult["duplicates"],
  };
}

// Reads to the end whatever arrives: an error does not stop progress from being
// handed on, and it wins over any "done".
export async function readPreviewStream(
  body: ReadableStream<Uint8Array>,
  onProgress: (event: StreamEvent) => void,
): Promise<PreviewResult> {
  let result: PreviewResult | undefined;
  let error = "";
  await readEventStream(body, (event) => {
    if (event.type === "progress") onProgress(event);
    else if (event.type === "done") result = previewResult(event);
    else if (event.type === "error") error = errorText(event);
  });
  if (error !== "") throw error;
  if (result === undefined) throw NO_RESULT;
  return result;
}

export { readAnswerStream } from "./answer-stream";
export { NO_RESULT, readPreviewStream } from "./preview-stream";
export { readEventStream, type StreamEventHandler } from "./read-event-stream";
export type { StreamEvent } from "./stream-event";

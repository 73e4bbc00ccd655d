export { readAnswerStream } from "./answer-stream";
export { NO_RESULT, readPreviewStream } from "./preview-stream";
export { readEventStream, type StreamEnd, type StreamEventHandler } from "./read-event-stream";
export { CONNECTION_BROKEN, EVENT_TOO_LARGE, MAX_EVENT_CHARACTERS } from "./stream-failures";
export type { StreamEvent } from "./stream-event";

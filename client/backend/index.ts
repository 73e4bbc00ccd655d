export {
  askQuestion,
  commitUnits,
  deleteUnit,
  editUnit,
  exportKnowledge,
  fetchDiagnostics,
  listUnits,
  probeHealth,
  processFile,
  searchUnits,
} from "./operations";
export * from "./records";
export { UPLOAD_CANCELLED, type UploadWatch } from "./upload";
export { NOT_A_LIST, NOT_JSON } from "./json-body";
export { UNEXPECTED_ANSWER } from "./check-record";
export { CONNECTION_BROKEN, EVENT_TOO_LARGE } from "@client/events";
export { brokeOff, ClientFailure, failureKind, failureText, type FailureKind } from "@client/failure";
export { NOT_SIGNED_IN } from "./session";

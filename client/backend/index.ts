export {
  askQuestion,
  checkToken,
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
export { listAllUnits, type ListingRun, type ListingState, type UnitListing } from "./unit-listing";
export * from "./records";
export { UPLOAD_CANCELLED, type UploadWatch } from "./upload";
export { openSavedFolder, saveFile, type SavedFile } from "./download";
export { NOT_A_LIST, NOT_JSON } from "./json-body";
export { checkList, UNEXPECTED_ANSWER } from "./check-record";
export { knowledgeUnit as knowledgeUnitSchema } from "./record-schemas";
export { CONNECTION_BROKEN, EVENT_TOO_LARGE } from "@client/events";
export { asClientFailure, brokeOff, ClientFailure, failureKind, failureText, type FailureKind } from "@client/failure";
export { NOT_SIGNED_IN } from "./session";

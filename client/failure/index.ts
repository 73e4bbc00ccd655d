export {
  asClientFailure,
  brokeOff,
  ClientFailure,
  failureKind,
  failureText,
  statusKind,
  type FailureKind,
} from "./failure";

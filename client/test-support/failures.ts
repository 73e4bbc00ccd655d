// What a test expects of a failure: its display text, and its kind where the case
// is about the kind.
import type { FailureKind } from "@client/failure";

export function failed(message: string, kind?: FailureKind): { message: string; kind?: FailureKind } {
  return kind === undefined ? { message } : { message, kind };
}

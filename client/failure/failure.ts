// A failed client operation: what went wrong, for the code that decides on it, and a
// German text, only for display. Code never compares the text.

export type FailureKind =
  /** No token is stored: nothing was sent. */
  | "not-signed-in"
  /** No connection to the backend could be made. */
  | "unreachable"
  /** The backend refused the token (401 or 403). */
  | "token-refused"
  /** Another status than 2xx; the text is the backend's own or the fixed message. */
  | "http-status"
  /** The backend's stream reported an error of its own. */
  | "backend-error"
  /** The answer is not JSON, not the record expected, or no event stream. */
  | "bad-answer"
  /** The connection broke off while the answer was still arriving. */
  | "broke-off"
  /** One event exceeded the most text the page keeps. */
  | "too-large"
  /** A stream ended without its result. */
  | "no-result"
  /** A command of the desktop host failed; the text is the host's. */
  | "host"
  /** The page runs outside the desktop host. */
  | "no-host"
  /** The caller stopped the operation. */
  | "cancelled";

export class ClientFailure extends Error {
  override readonly name = "ClientFailure";

  constructor(
    readonly kind: FailureKind,
    message: string,
    /** The HTTP status, for failures that came with one. */
    readonly status?: number,
  ) {
    super(message);
  }
}

/** The kind of a status that is not 2xx. */
export function statusKind(status: number): FailureKind {
  return status === 401 || status === 403 ? "token-refused" : "http-status";
}

/** The display text of any failure: a ClientFailure's or an error's message, or a text. */
export function failureText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}

/** The kind of a failure; what is no ClientFailure counts as `otherwise`. */
export function failureKind(reason: unknown, otherwise: FailureKind = "host"): FailureKind {
  return reason instanceof ClientFailure ? reason.kind : otherwise;
}

/** Any rejection as a ClientFailure; what is none yet gets the kind `otherwise`. */
export function asClientFailure(reason: unknown, otherwise: FailureKind = "host"): ClientFailure {
  return reason instanceof ClientFailure ? reason : new ClientFailure(otherwise, failureText(reason));
}

/** The answer stopped part-way: what arrived before is whole, the rest is missing. */
export function brokeOff(reason: unknown): boolean {
  const kind = failureKind(reason, "host");
  return kind === "broke-off" || kind === "too-large";
}

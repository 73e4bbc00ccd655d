// The status test of every backend answer.
import { ClientFailure, statusKind } from "@client/failure";

export function failedWithStatus(what: string, status: number): string {
  return what + " fehlgeschlagen (HTTP " + status + ")";
}

// Calls with a fixed message do not read the body of a failed answer.
export function requireOk(response: Response, message: string): void {
  if (!response.ok) throw new ClientFailure(statusKind(response.status), message, response.status);
}

// Calls that prefer the backend's own text: the body when it is non-empty, else
// the fixed message.
export async function requireOkBodyFirst(response: Response, message: string): Promise<void> {
  if (response.ok) return;
  let text = "";
  try {
    text = await response.text();
  } catch {
    // An unreadable body leaves the fixed message.
  }
  throw new ClientFailure(statusKind(response.status), text !== "" ? text : message, response.status);
}

// The event-stream body of a streaming call, failing like requireOkBodyFirst.
export async function streamBody(response: Response, message: string): Promise<ReadableStream<Uint8Array>> {
  await requireOkBodyFirst(response, message);
  if (response.body === null) throw new ClientFailure("bad-answer", message, response.status);
  return response.body;
}

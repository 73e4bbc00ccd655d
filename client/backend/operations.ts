// The backend operations. Each yields its parsed result or fails with a
// ClientFailure; nothing is timed out or retried, and only an upload can be stopped.
import { asClientFailure, ClientFailure } from "@client/failure";
import { readAnswerStream, readPreviewStream, type StreamEvent } from "@client/events";
import { exportFileName, saveFile, type SavedFile } from "./download";
import type {
  CommitResult,
  DiagnosticsInfo,
  HealthInfo,
  KnowledgeUnit,
  PreviewResult,
  ReadList,
  SearchHit,
  UnitChanges,
  UnitPage,
} from "./records";
import { checkList, checkPage, checkRecord } from "./check-record";
import { commitResult, diagnosticsInfo, healthInfo, knowledgeUnit, searchHit, unitChanges } from "./record-schemas";
import { baseUrlOnly, requireToken, type Session } from "./session";
import { bodyBytes, jsonBody, listBody } from "./json-body";
import { reach } from "./reach";
import { failedWithStatus, requireOk, requireOkBodyFirst, streamBody } from "./status";
import { cancelled, postWithProgress, type UploadWatch } from "./upload";

// Failures reach the views as ClientFailures, whether they come from here, the HTTP
// client, the JSON reader or the settings (whose failures are the host's).
function asFailureOfKind<A extends unknown[], R>(operation: (...args: A) => Promise<R>): (...args: A) => Promise<R> {
  return async (...args) => {
    try {
      return await operation(...args);
    } catch (reason) {
      throw asClientFailure(reason, "host");
    }
  };
}

// Only the token header and, for JSON bodies, the content type: nothing else is set.
function send(session: Session, method: string, path: string): Promise<Response> {
  return reach(session.baseUrl, path, { method, headers: { "X-Sorterra-Token": session.token } });
}

function sendJson(session: Session, method: string, path: string, value: unknown): Promise<Response> {
  return reach(session.baseUrl, path, {
    method,
    headers: { "X-Sorterra-Token": session.token, "Content-Type": "application/json" },
    body: JSON.stringify(value),
  });
}

// One path segment: every character but letters, digits and - _ . ! ~ * ' ( ) escaped.
const unitPath = (id: string) => "/curate/" + encodeURIComponent(id);

export const probeHealth = asFailureOfKind(async (): Promise<HealthInfo> => {
  const response = await reach(await baseUrlOnly(), "/health");
  requireOk(response, "Sorterra /health HTTP " + response.status);
  return checkRecord(healthInfo, await jsonBody(response));
});

export const fetchDiagnostics = asFailureOfKind(async (): Promise<DiagnosticsInfo> => {
  const response = await send(await requireToken(), "GET", "/diagnostics");
  requireOk(response, failedWithStatus("Diagnose", response.status));
  return checkRecord(diagnosticsInfo, await jsonBody(response));
});

// FormData hands the File itself to the HTTP client, which streams it from disk
// and sets the multipart content type with its boundary. `watch` hears the share of
// the file sent and may stop the upload or its answer (a "cancelled" failure).
export const processFile = asFailureOfKind(
  async (file: File, onProgress: (event: StreamEvent) => void, watch: UploadWatch = {}): Promise<PreviewResult> => {
    const session = await requireToken();
    const form = new FormData();
    form.append("file", file);
    const headers = { "X-Sorterra-Token": session.token };
    const response = await postWithProgress(session.baseUrl, "/preview/stream", headers, form, watch);
    try {
      const body = await streamBody(response, failedWithStatus("Verarbeitung", response.status));
      return await readPreviewStream(body, onProgress);
    } catch (reason) {
      throw watch.signal?.aborted ? cancelled() : reason;
    }
  },
);

export const commitUnits = asFailureOfKind(async (units: KnowledgeUnit[]): Promise<CommitResult> => {
  const response = await sendJson(await requireToken(), "POST", "/commit", { units });
  await requireOkBodyFirst(response, failedWithStatus("Übernahme", response.status));
  return checkRecord(commitResult, await jsonBody(response));
});

// One page; the views page through all of them with listAllUnits.
export const listUnits = asFailureOfKind(async (limit: number = 200, offset: number = 0): Promise<UnitPage> => {
  const response = await send(await requireToken(), "GET", "/curate?limit=" + limit + "&offset=" + offset);
  requireOk(response, failedWithStatus("KB laden", response.status));
  return checkPage(knowledgeUnit, await listBody(response, limit), offset);
});

const TOKEN_REFUSED = "Sorterra hat das Token abgelehnt";

// Whether the backend takes the stored token: the cheapest call that carries it, a
// list of one unit, whose answer is not read.
export const checkToken = asFailureOfKind(async (): Promise<void> => {
  const response = await send(await requireToken(), "GET", "/curate?limit=1&offset=0");
  if (response.status === 401 || response.status === 403) {
    throw new ClientFailure("token-refused", TOKEN_REFUSED + " (HTTP " + response.status + ").", response.status);
  }
  requireOk(response, failedWithStatus("Token-Prüfung", response.status));
  await response.body?.cancel();
});

export const askQuestion = asFailureOfKind(
  async (
    question: string,
    onSources: (sources: ReadList<KnowledgeUnit>) => void,
    onText: (piece: string) => void,
  ): Promise<void> => {
    const response = await sendJson(await requireToken(), "POST", "/ask/stream", { question });
    const body = await streamBody(response, failedWithStatus("Frage", response.status));
    await readAnswerStream(body, onSources, onText);
  },
);

export const searchUnits = asFailureOfKind(async (q: string, limit = 20): Promise<ReadList<SearchHit>> => {
  const response = await sendJson(await requireToken(), "POST", "/search", { q, limit });
  requireOk(response, failedWithStatus("Suche", response.status));
  return checkList(searchHit, await listBody(response));
});

/** Where the export went, when the desktop host saved it (see saveFile). */
export const exportKnowledge = asFailureOfKind(async (format: string): Promise<SavedFile | undefined> => {
  const response = await send(await requireToken(), "GET", "/export?format=" + format);
  requireOk(response, failedWithStatus("Export", response.status));
  return saveFile(await bodyBytes(response), exportFileName(format));
});

export const editUnit = asFailureOfKind(async (id: string, changes: UnitChanges): Promise<UnitChanges> => {
  const response = await sendJson(await requireToken(), "PATCH", unitPath(id), changes);
  requireOk(response, failedWithStatus("Bearbeiten", response.status));
  return checkRecord(unitChanges, await jsonBody(response));
});

export const deleteUnit = asFailureOfKind(async (id: string): Promise<void> => {
  const response = await send(await requireToken(), "DELETE", unitPath(id));
  requireOk(response, failedWithStatus("Löschen", response.status));
});

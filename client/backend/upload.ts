// The transport of the processing call. Only XMLHttpRequest tells how much of a
// request body has been sent, so the upload goes through it; its answer is handed on
// as a Response whose body streams as the answer arrives, so that the status test
// and the event-stream reader treat it as every other answer. The file goes as the
// browser reads it from disk, never held in the page.
import { ClientFailure } from "@client/failure";
import { unreachableText } from "./reach";

export const UPLOAD_CANCELLED = "Abgebrochen.";

export interface UploadWatch {
  /** The share of the request body sent so far, from 0 to 1. */
  onSent?: (share: number) => void;
  /** Stops the upload, or the answer while it arrives. */
  signal?: AbortSignal;
}

export const cancelled = () => new ClientFailure("cancelled", UPLOAD_CANCELLED);

// Statuses whose answer has no body by definition; a Response refuses one for them.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

function answerHeaders(xhr: XMLHttpRequest): Headers {
  const headers = new Headers();
  for (const line of xhr.getAllResponseHeaders().trim().split(/[\r\n]+/)) {
    const colon = line.indexOf(":");
    if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
  }
  return headers;
}

/** POSTs `form` to `baseUrl + path`; resolves once the answer's head has arrived. */
export function postWithProgress(
  baseUrl: string,
  path: string,
  headers: Record<string, string>,
  form: FormData,
  { onSent, signal }: UploadWatch = {},
): Promise<Response> {
  return new Promise<Response>((resolve, reject) => {
    if (signal?.aborted) return reject(cancelled());
    const xhr = new XMLHttpRequest();
    const encoder = new TextEncoder();
    // The answer's body while it is open: until it ends, fails or its reader lets go.
    let body: ReadableStreamDefaultController<Uint8Array> | undefined;
    let seen = 0;
    let answered = false;

    // What arrived since the last look, handed on as bytes: the request decodes the
    // answer's text itself, the reader expects it as it came.
    const handOn = () => {
      if (body === undefined) return;
      const text = xhr.responseText;
      if (text.length > seen) body.enqueue(encoder.encode(text.slice(seen)));
      seen = text.length;
    };
    const done = () => {
      body = undefined;
      signal?.removeEventListener("abort", abort);
    };
    const fail = (failure: Error) => {
      if (!answered) reject(failure);
      else body?.error(failure);
      done();
    };
    const abort = () => {
      xhr.abort();
      fail(cancelled());
    };
    signal?.addEventListener("abort", abort);

    xhr.open("POST", baseUrl + path);
    for (const [name, value] of Object.entries(headers)) xhr.setRequestHeader(name, value);
    xhr.upload.onprogress = (event) => {
      if (event.lengthComputable && event.total > 0) onSent?.(Math.min(1, event.loaded / event.total));
    };
    xhr.upload.onload = () => onSent?.(1);
    xhr.onreadystatechange = () => {
      if (xhr.readyState !== XMLHttpRequest.HEADERS_RECEIVED || answered || xhr.status === 0) return;
      answered = true;
      // A reader that lets go (an event too large, say) stops the answer from coming.
      const stream = NULL_BODY_STATUSES.has(xhr.status)
        ? null
        : new ReadableStream<Uint8Array>({
            start: (controller) => void (body = controller),
            cancel: () => {
              done();
              xhr.abort();
            },
          });
      resolve(new Response(stream, { status: xhr.status, statusText: xhr.statusText, headers: answerHeaders(xhr) }));
    };
    xhr.onprogress = handOn;
    xhr.onload = () => {
      handOn();
      body?.close();
      done();
    };
    // The page learns nothing of why: as with fetch, a network failure, a refused
    // connection and a refused cross-origin answer look alike.
    xhr.onerror = () => fail(answered ? new TypeError("network") : new ClientFailure("unreachable", unreachableText(baseUrl)));
    xhr.send(form);
  });
}

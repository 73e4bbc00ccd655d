// Reading the JSON answer of a successful call. Reading and parsing are kept apart
// so that a connection that breaks off and a body that is not JSON each fail with
// a message of their own, in German like every other failure the views show.
import { ClientFailure } from "@client/failure";
import { CONNECTION_BROKEN } from "@client/events";

export const NOT_JSON = "Die Antwort von Sorterra ist kein gültiges JSON.";
export const NOT_A_LIST = "Die Antwort von Sorterra ist keine Liste.";

export async function jsonBody(response: Response): Promise<unknown> {
  const text = await bodyText(response);
  try {
    return JSON.parse(text);
  } catch {
    throw new ClientFailure("bad-answer", NOT_JSON);
  }
}

// A list answer, holding at most `limit` entries: a backend that ignores the limit
// must not flood the views.
export async function listBody(response: Response, limit = Infinity): Promise<unknown[]> {
  const list = await jsonBody(response);
  if (!Array.isArray(list)) throw new ClientFailure("bad-answer", NOT_A_LIST);
  const entries: unknown[] = list;
  return entries.length > limit ? entries.slice(0, limit) : entries;
}

async function bodyText(response: Response): Promise<string> {
  try {
    return await response.text();
  } catch {
    throw new ClientFailure("broke-off", CONNECTION_BROKEN);
  }
}

export async function bodyBytes(response: Response): Promise<Blob> {
  try {
    return await response.blob();
  } catch {
    throw new ClientFailure("broke-off", CONNECTION_BROKEN);
  }
}

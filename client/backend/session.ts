// Where and as whom a backend call goes, read anew at every call so that a saved
// change of mode or token applies to the very next request.
import { ClientFailure } from "@client/failure";
import { backendBaseUrl, loadSettings } from "@client/settings";

export const NOT_SIGNED_IN = "Nicht angemeldet (kein Token).";

export interface Session {
  baseUrl: string;
  token: string;
}

// Fails before anything is sent while nobody is signed in.
export async function requireToken(): Promise<Session> {
  const settings = await loadSettings();
  if (settings.token === "") throw new ClientFailure("not-signed-in", NOT_SIGNED_IN);
  return { baseUrl: backendBaseUrl(settings), token: settings.token };
}

export async function baseUrlOnly(): Promise<string> {
  return backendBaseUrl(await loadSettings());
}

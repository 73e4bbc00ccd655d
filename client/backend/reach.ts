import { ClientFailure } from "@client/failure";

// A request whose network failure reads as what it means for the user. Web engines
// reject fetch with an English text of their own ("Failed to fetch", "Load failed",
// "NetworkError when attempting to fetch resource."): always a TypeError.
export function unreachableText(baseUrl: string): string {
  return (
    "Backend unter " +
    baseUrl +
    " nicht erreichbar. Läuft es? Modus und Port unter »Verbindung« prüfen (bei beta: SSH-Tunnel offen?)."
  );
}

export async function reach(baseUrl: string, path: string, init?: RequestInit): Promise<Response> {
  try {
    return await fetch(baseUrl + path, init);
  } catch (reason) {
    throw reason instanceof TypeError ? new ClientFailure("unreachable", unreachableText(baseUrl)) : reason;
  }
}

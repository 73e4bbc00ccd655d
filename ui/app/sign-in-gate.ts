import { ClientFailure, failureKind } from "@client/backend";
import type { ConnectionSettings } from "@client/settings";
import { failureMessage } from "@ui/components/failure-message";

export type Gate =
  | { state: "loading" }
  | { state: "unreadable"; message: string }
  // The settings read at start, which the login view then need not read again;
  // after a sign-out the login view takes the focus that went with the layout.
  | { state: "signed-out"; settings?: ConnectionSettings; signedOut?: true }
  // The e-mail the layout shows, known from the settings or the sign-in.
  | { state: "signed-in"; email: string };

// How reading the stored settings ended.
export type SettingsOutcome = { settings: ConnectionSettings } | { failure: unknown };

export function settleSettings(reading: Promise<ConnectionSettings>): Promise<SettingsOutcome> {
  return reading.then(
    (settings) => ({ settings }),
    (failure: unknown) => ({ failure }),
  );
}

// Where the stored settings put the gate at start.
export function gateFor(outcome: SettingsOutcome): Gate {
  if ("failure" in outcome) return { state: "unreadable", message: loadFailureText(failureMessage(outcome.failure, "")) };
  return isSignedIn(outcome.settings)
    ? { state: "signed-in", email: outcome.settings.email }
    : { state: "signed-out", settings: outcome.settings };
}

// Signed in means both a token and an e-mail address are stored.
export function isSignedIn(settings: ConnectionSettings): boolean {
  return settings.token !== "" && settings.email !== "";
}

// The e-mail is stored without surrounding blanks; the password exactly as typed,
// since blanks may belong to the token.
export function signInRecord(record: ConnectionSettings, email: string, password: string): ConnectionSettings {
  return { ...record, email: email.trim(), token: password };
}

export function canSubmit(busy: boolean, email: string, password: string, portValid = true): boolean {
  return !busy && email !== "" && password !== "" && portValid;
}

// Why signing in failed, in the login view's terms: mode and port are set right
// here, and a refused token is named as the password the user typed.
export function signInFailureText(reason: unknown, baseUrl: string): string {
  switch (failureKind(reason)) {
    case "unreachable":
      return "Backend unter " + baseUrl + " nicht erreichbar. Läuft es? Modus und Port oben prüfen (bei beta: SSH-Tunnel offen?).";
    case "token-refused": {
      const status = reason instanceof ClientFailure && reason.status !== undefined ? " (HTTP " + reason.status + ")" : "";
      return "Sorterra hat das Drag-&-Drop-Passwort abgelehnt" + status + ". Bitte prüfe es und melde dich erneut an.";
    }
    default:
      return failureMessage(reason, "Verbindung fehlgeschlagen");
  }
}

// Shown instead of the login when the settings cannot be read at all (the host's
// store or the credential store refuses).
export function loadFailureText(detail: string): string {
  const text = "Die Einstellungen konnten nicht geladen werden";
  return detail !== "" ? text + ": " + detail : text + ".";
}

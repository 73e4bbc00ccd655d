import type { ConnectionSettings } from "@client/settings";

// Signed in means both a token and an e-mail address are stored.
export function isSignedIn(settings: ConnectionSettings): boolean {
  return settings.token !== "" && settings.email !== "";
}

// The e-mail is stored without surrounding blanks; the password exactly as typed,
// since blanks may belong to the token.
export function signInRecord(record: ConnectionSettings, email: string, password: string): ConnectionSettings {
  return { ...record, email: email.trim(), token: password };
}

export function canSubmit(busy: boolean, email: string, password: string): boolean {
  return !busy && email !== "" && password !== "";
}

// Shown instead of the login when the settings cannot be read at all (the host's
// store or the credential store refuses).
export function loadFailureText(detail: string): string {
  const text = "Die Einstellungen konnten nicht geladen werden";
  return detail !== "" ? text + ": " + detail : text + ".";
}

// Signing in, step by step. The stored record is read anew, so that what the login
// view never loaded (ports, further members) is not saved over. The e-mail and the
// token are stored before the backend is asked, and kept whatever it answers, except
// a token it refuses: one call that carries the token checks it after the health
// probe, and a refused token is removed again.
import { checkToken, failureKind, probeHealth } from "@client/backend";
import { backendBaseUrl, loadSettings, saveSettings, type ConnectionSettings, type PortMember } from "@client/settings";
import { failureMessage } from "@ui/components/failure-message";
import { loadFailureText, signInFailureText, signInRecord } from "./sign-in-gate";

/** What the user chose in the login view; it is laid over the stored record. */
export type SignInChoices = Partial<Pick<ConnectionSettings, "mode" | PortMember>>;

export type SignInOutcome =
  | { signedIn: ConnectionSettings }
  /** What the login view says; `stored` is the record as saved, when it was. */
  | { failed: string; stored?: ConnectionSettings };

export async function signInWith(
  choices: SignInChoices,
  email: string,
  password: string,
  removeRefusedToken: () => Promise<void>,
): Promise<SignInOutcome> {
  let current: ConnectionSettings;
  try {
    current = await loadSettings();
  } catch (reason) {
    return { failed: loadFailureText(failureMessage(reason, "")) + " Es wurde nichts gespeichert." };
  }
  const next = signInRecord({ ...current, ...choices }, email, password);
  try {
    await saveSettings(next);
  } catch (reason) {
    return { failed: signInFailureText(reason, backendBaseUrl(next)) };
  }
  try {
    await probeHealth();
    await checkToken();
  } catch (reason) {
    if (failureKind(reason) === "token-refused") await removeRefusedToken();
    return { failed: signInFailureText(reason, backendBaseUrl(next)), stored: next };
  }
  return { signedIn: next };
}

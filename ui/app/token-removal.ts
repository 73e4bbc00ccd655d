// Removing the stored token at sign-out, or after the backend refused it at sign-in.
// A removal that fails leaves the token stored, so the next start would sign the
// user straight back in: the failure is said, and the removal tried again until the
// token is gone or a new sign-in stores a token of its own.
import { forgetToken } from "@client/settings";
import { failureMessage } from "@ui/components/failure-message";

/** The pauses before the next tries; the last one repeats. */
export const RETRY_PAUSES_MS = [1000, 3000, 10_000, 30_000];

export interface RemovalRun {
  /** Settles once the first try has ended, either way. */
  firstTry: Promise<void>;
  /** Tries no more: a new token is about to be stored. */
  cancel(): void;
}

/** Tries until the token is gone; `onFailure` gets the reason, and undefined once gone. */
export function removeTokenUntilGone(onFailure: (reason: string | undefined) => void): RemovalRun {
  let cancelled = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const attempt = async (tries: number): Promise<void> => {
    try {
      await forgetToken(() => !cancelled);
      if (!cancelled) onFailure(undefined);
    } catch (reason) {
      if (cancelled) return;
      onFailure(failureMessage(reason, "Der Schlüsselbund hat nicht geantwortet."));
      const pause = RETRY_PAUSES_MS[Math.min(tries, RETRY_PAUSES_MS.length - 1)];
      timer = setTimeout(() => void attempt(tries + 1), pause);
    }
  };
  return {
    firstTry: attempt(0),
    cancel() {
      cancelled = true;
      clearTimeout(timer);
    },
  };
}

/** The text the login view shows while the token could not be removed yet. */
export function tokenNotRemovedText(reason: string): string {
  return (
    "Das Token ist noch gespeichert: " + reason + " Bis es entfernt ist, meldet dich der nächste Start " +
    "wieder an; es wird weiter versucht."
  );
}

// The failures of reading an answer body, worded for the views.
import { ClientFailure } from "@client/failure";

/** The connection broke off while the answer was still arriving. */
export const CONNECTION_BROKEN = "Die Verbindung zu Sorterra ist während der Antwort abgebrochen.";

/**
 * The most text that one event may hold before its blank line. A backend that never
 * ends its event would otherwise make the page keep all of it; 16 MiB is far above
 * any real event (a "done" with a few thousand units is a few MB).
 */
export const MAX_EVENT_CHARACTERS = 16 * 1024 * 1024;

export const EVENT_TOO_LARGE =
  "Sorterra hat ein Ereignis über 16 MB ohne Ende geschickt; die Antwort wurde abgebrochen.";

export const connectionBroken = () => new ClientFailure("broke-off", CONNECTION_BROKEN);
export const eventTooLarge = () => new ClientFailure("too-large", EVENT_TOO_LARGE);

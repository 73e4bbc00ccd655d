// The texts of the watched folders in the ingest view.
import type { WatchedFolder } from "@client/sources";
import { countText } from "@ui/components/count-text";
import { sizeText } from "./queue-texts";

export const WATCHED_HEADING = "Beobachtete Ordner";
export const ADD_FOLDER_TEXT = "Ordner beobachten…";
export const QUEUE_OFFERS_TEXT = "In die Warteschlange";
export const SHOW_OFFERS_TEXT = "Dateien zeigen";
export const HIDE_OFFERS_TEXT = "Dateien verbergen";
export const LOOKING_TEXT = "Wird durchgesehen…";
export const MISSING_TEXT = "Ordner nicht gefunden. Er wird wieder beobachtet, sobald er zurück ist.";
export const INCOMPLETE_TEXT = "Nicht alle Unterordner werden beobachtet (zu tief verschachtelt oder zu viele).";

export function removeFolderLabel(folder: WatchedFolder): string {
  return "»" + folder.name + "« nicht mehr beobachten";
}

/** "3 neue Dateien in Projekte", "1 geänderte Datei in Projekte", or both at once. */
export function offerText(folder: WatchedFolder): string {
  const { newCount, changedCount, name } = folder;
  if (newCount > 0 && changedCount > 0) {
    return newCount + " neue und " + countText(changedCount, "geänderte Datei", "geänderte Dateien") + " in " + name;
  }
  if (changedCount > 0) return countText(changedCount, "geänderte Datei", "geänderte Dateien") + " in " + name;
  return countText(newCount, "neue Datei", "neue Dateien") + " in " + name;
}

/** The line of a folder with nothing to offer. */
export function quietText(folder: WatchedFolder): string {
  return "Nichts Neues · " + countText(folder.files, "Datei", "Dateien") + " beobachtet";
}

export function tooLargeText(count: number): string {
  return countText(count, "Datei", "Dateien") + " über 2 GB ausgelassen";
}

/** The offers listed, and how many more there are when not all are named. */
export function moreOffersText(folder: WatchedFolder): string {
  const more = folder.newCount + folder.changedCount - folder.offers.length;
  return more > 0 ? "… und " + more + " weitere" : "";
}

export function offerLine(offer: { path: string; size: number; changed: boolean }): string {
  return offer.path + " · " + sizeText(offer.size) + (offer.changed ? " · geändert" : "");
}

/** The host cannot keep the folders and what was ingested, and says why. */
export function keepingText(reason: string): string {
  return "Die beobachteten Ordner und woher die Einheiten stammen, bleiben nur bis zum Beenden erhalten: " + reason;
}

export function limitText(limit: number): string {
  return "Höchstens " + limit + " Ordner lassen sich beobachten.";
}

export function queuedText(count: number, folder: WatchedFolder): string {
  return countText(count, "Datei", "Dateien") + " aus " + folder.name + " in der Warteschlange.";
}

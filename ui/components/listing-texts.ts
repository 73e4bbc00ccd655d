// What the views say of a listing of every unit that stopped short.
import { failureText, type ClientFailure } from "@client/backend";

export interface StoppedListing {
  state: "loading" | "complete" | "failed" | "repeated" | "none";
  failure?: ClientFailure;
}

/**
 * What is missing after `loaded` units, or "" when the listing is not stopped short;
 * `retry` says how the view tries again.
 */
export function incompleteListingText(listing: StoppedListing, loaded: number, retry: string): string {
  const next = loaded + 1;
  if (listing.state === "failed") {
    const reason = listing.failure ? " (" + failureText(listing.failure) + ")" : "";
    return (
      "Nur die ersten " + loaded + " Wissens-Einheiten sind geladen: ab Nr. " + next +
      " fehlen alle, das Laden schlug fehl" + reason + ". " + retry
    );
  }
  if (listing.state === "repeated") {
    return (
      "Nur die ersten " + loaded + " Wissens-Einheiten sind geladen: Sorterra schickte ab Nr. " + next +
      " dieselben Einheiten noch einmal (es übergeht »offset«), darum wurde das Laden angehalten. " +
      "Ob es weitere gibt, ist unbekannt."
    );
  }
  return "";
}

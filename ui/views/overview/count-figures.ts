// The overview's two counts, from the listing of every unit: true at every moment,
// so a count still growing or stopped short says so, and one that could not be
// taken shows no number at all.
import { failureKind, type UnitListing } from "@client/backend";
import { sourceCount } from "./overview-figures";

export interface CountFigure {
  value: string;
  hint: string;
}

export interface CountFigures {
  units: CountFigure;
  sources: CountFigure;
}

const HINTS = { units: "in der Knowledge Base", sources: "eingespielte Dateien" };

// Why nothing could be counted, in the card's own few words.
function notCountedHint(listing: UnitListing): string {
  switch (failureKind(listing.failure)) {
    case "unreachable":
      return "Backend nicht erreichbar";
    case "token-refused":
      return "Token abgelehnt";
    case "not-signed-in":
      return "kein Token";
    default:
      return "nicht gezählt";
  }
}

export function countFigures(listing: UnitListing | undefined): CountFigures {
  if (!listing) return { units: { value: "…", hint: HINTS.units }, sources: { value: "…", hint: HINTS.sources } };
  if (listing.state === "failed" && listing.units.length === 0) {
    const hint = notCountedHint(listing);
    return { units: { value: "–", hint }, sources: { value: "–", hint } };
  }
  const units = String(listing.units.length);
  const sources = String(sourceCount(listing.units));
  if (listing.state === "complete") {
    return { units: { value: units, hint: HINTS.units }, sources: { value: sources, hint: HINTS.sources } };
  }
  // At least so many: more pages are coming, or the listing stopped short.
  const hint = listing.state === "loading" ? "wird noch gezählt …" : "nicht vollständig gezählt";
  return { units: { value: units + "+", hint }, sources: { value: sources + "+", hint } };
}

// The line under the title: what is shown and how it was found, and how much of the
// knowledge base the count covers.
import type { ListingState } from "@client/backend";
import type { SearchMode } from "./ModeSwitch";

/** How much of the knowledge base the loaded units are. */
export type ListingExtent =
  /** All of it (or nothing is known yet). */
  | "all"
  /** What has arrived while further pages are loading. */
  | "so far"
  /** What arrived before the listing stopped short. */
  | "loaded";

export function listingExtent(state: ListingState | "none"): ListingExtent {
  if (state === "loading") return "so far";
  return state === "failed" || state === "repeated" ? "loaded" : "all";
}

const noun = (count: number) => (count === 1 ? "Wissens-Einheit" : "Wissens-Einheiten");

// "5 Wissens-Einheiten", "bisher 5 Wissens-Einheiten", "5 geladene Wissens-Einheiten";
// after "von" the adjective takes the dative: "von 5 geladenen Wissens-Einheiten".
function unitsText(count: number, extent: ListingExtent, afterVon = false): string {
  if (extent === "loaded" && count === 0 && !afterVon) return "nicht geladen";
  if (extent === "so far") return "bisher " + count + " " + noun(count);
  if (extent === "loaded") return count + (afterVon ? " geladenen " : " geladene ") + noun(count);
  return count + " " + noun(count);
}

export interface SubtitleFacts {
  /** Nothing of the running load is on screen yet, or a reload runs behind the list. */
  loading: boolean;
  extent: ListingExtent;
  mode: SearchMode;
  searching: boolean;
  /** The search field as typed. */
  query: string;
  loadedCount: number;
  narrowedCount: number;
  hitCount: number;
}

export function kbSubtitle(facts: SubtitleFacts): string {
  if (facts.loading) return "lädt…";
  if (facts.mode === "semantic") {
    if (facts.searching) return "suche…";
    if (facts.query.trim() !== "") return facts.hitCount + " Treffer (nach Bedeutung)";
    return unitsText(facts.loadedCount, facts.extent);
  }
  // A field of blanks still counts as a search here; a selected tag alone does not.
  // "1 von 5 Wissens-Einheiten": the noun goes with the total.
  if (facts.query !== "") return facts.narrowedCount + " von " + unitsText(facts.loadedCount, facts.extent, true);
  return unitsText(facts.narrowedCount, facts.extent);
}

/** The line while a load runs with units on screen. */
export function loadingLine(load: { progressive: boolean; loaded: number }): string {
  const what = load.progressive ? "Weitere Wissens-Einheiten werden geladen" : "Die Liste wird neu geladen";
  return what + " … (" + load.loaded + " bisher)";
}

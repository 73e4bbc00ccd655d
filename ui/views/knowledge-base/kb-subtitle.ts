// The line under the title: what is shown and how it was found.
import { countText } from "@ui/components/count-text";
import type { SearchMode } from "./ModeSwitch";

const kbUnits = (count: number) => countText(count, "Wissens-Einheit", "Wissens-Einheiten");

export interface SubtitleFacts {
  loading: boolean;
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
    return kbUnits(facts.loadedCount);
  }
  // A field of blanks still counts as a search here; a selected tag alone does not.
  // "1 von 5 Wissens-Einheiten": the noun goes with the total.
  if (facts.query !== "") return facts.narrowedCount + " von " + kbUnits(facts.loadedCount);
  return kbUnits(facts.narrowedCount);
}

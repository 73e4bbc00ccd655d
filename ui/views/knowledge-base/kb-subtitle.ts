// The line under the title: what is shown and how it was found.
import type { SearchMode } from "./ModeSwitch";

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
    return facts.loadedCount + " Wissens-Einheiten";
  }
  // A field of blanks still counts as a search here; a selected tag alone does not.
  const outOf = facts.query !== "" ? " von " + facts.loadedCount : "";
  return facts.narrowedCount + outOf + " Wissens-Einheiten";
}

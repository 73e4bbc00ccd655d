// Which proposed units the knowledge base already holds in meaning.
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";

// Keyed by the hint's unit id; of two hints on one unit the later wins.
export function duplicateIndex(duplicates: readonly DuplicateHint[]): Map<string, DuplicateHint> {
  return new Map(duplicates.map((hint) => [hint.unit_id, hint]));
}

// In unit order. Hints on units no longer in the list count for nothing.
export function duplicateUnits(units: readonly KnowledgeUnit[], index: ReadonlyMap<string, DuplicateHint>): KnowledgeUnit[] {
  return units.filter((unit) => index.has(unit.id));
}

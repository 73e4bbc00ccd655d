// Applying a stored edit or a deletion to the loaded list and to the hits alike,
// so a card shows the same unit in both modes.
import type { KnowledgeUnit, SearchHit, UnitChanges } from "@client/backend";

// Members the edit call answers with replace the unit's; the others stay.
export function unitsWithEdit(units: readonly KnowledgeUnit[], id: string, stored: UnitChanges): KnowledgeUnit[] {
  return units.map((unit) => (unit.id === id ? { ...unit, ...stored } : unit));
}

export function hitsWithEdit(hits: readonly SearchHit[], id: string, stored: UnitChanges): SearchHit[] {
  return hits.map((hit) => (hit.unit.id === id ? { ...hit, unit: { ...hit.unit, ...stored } } : hit));
}

export function unitsWithout(units: readonly KnowledgeUnit[], id: string): KnowledgeUnit[] {
  return units.filter((unit) => unit.id !== id);
}

export function hitsWithout(hits: readonly SearchHit[], id: string): SearchHit[] {
  return hits.filter((hit) => hit.unit.id !== id);
}

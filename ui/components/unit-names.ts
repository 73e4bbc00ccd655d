// How a unit is named to assistive technology: by its kind and the start of its text.
import type { KnowledgeUnit } from "@client/backend";

const START_CHARACTERS = 60;

export function textStart(text: string): string {
  const flat = text.replace(/\s+/g, " ").trim();
  return flat.length > START_CHARACTERS ? flat.slice(0, START_CHARACTERS).trimEnd() + "…" : flat;
}

export function unitName(unit: KnowledgeUnit): string {
  return unit.kind + ": " + textStart(unit.text);
}

// Contains the button's visible word, so that voice control finds it by that word.
export function deleteConfirmName(unit: KnowledgeUnit): string {
  return "Einheit „" + textStart(unit.text) + "“ löschen";
}

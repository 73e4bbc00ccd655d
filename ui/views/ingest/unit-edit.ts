// What saving an edited unit stores.
import type { KnowledgeUnit } from "@client/backend";

/** Both fields are always sent, so a fact is saved with question null. */
export type UnitEdit = Pick<KnowledgeUnit, "text" | "question">;

export function canSaveEdit(text: string): boolean {
  return text.trim() !== "";
}

export function savedEdit(text: string, question: string): UnitEdit {
  const trimmedQuestion = question.trim();
  return { text: text.trim(), question: trimmedQuestion === "" ? null : trimmedQuestion };
}

/** A unit with a non-empty question; anything else is a plain fact. */
export function hasQuestion(unit: KnowledgeUnit): boolean {
  return (unit.question ?? "") !== "";
}

// What saving an edited unit stores, and when it may be saved.
import type { KnowledgeUnit } from "@client/backend";

/** Both fields are always sent, so a fact is saved with question null. */
export type UnitEdit = Pick<KnowledgeUnit, "text" | "question">;

export function savedEdit(text: string, question: string): UnitEdit {
  const trimmedQuestion = question.trim();
  return { text: text.trim(), question: trimmedQuestion === "" ? null : trimmedQuestion };
}

export function canSaveEdit(text: string, saving = false): boolean {
  return !saving && text.trim() !== "";
}

/** A unit with a non-empty question; anything else is a plain fact. */
export function hasQuestion(unit: KnowledgeUnit): boolean {
  return (unit.question ?? "") !== "";
}

// A fact offers no question field, so editing cannot turn it into a question.
export function showsQuestionField(unit: KnowledgeUnit, editedQuestion: string): boolean {
  return hasQuestion(unit) || editedQuestion !== "";
}

// What a card sends when an edit is saved.
import type { KnowledgeUnit } from "@client/backend";

export type EditedFields = Pick<KnowledgeUnit, "text" | "question">;

// Both members are always sent; a question of blanks makes the unit a plain fact.
export function editedFields(text: string, question: string): EditedFields {
  const trimmedQuestion = question.trim();
  return { text: text.trim(), question: trimmedQuestion === "" ? null : trimmedQuestion };
}

export function canSave(text: string, saving: boolean): boolean {
  return !saving && text.trim() !== "";
}

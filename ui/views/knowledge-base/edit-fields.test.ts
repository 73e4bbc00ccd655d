import { describe, expect, it } from "vitest";
import { canSave, editedFields } from "./edit-fields";

describe("editedFields", () => {
  it.each<[string, string, string, { text: string; question: string | null }]>([
    ["as typed", "Text", "Frage?", { text: "Text", question: "Frage?" }],
    ["trimmed at both ends", "  Text \n", "\t Frage? ", { text: "Text", question: "Frage?" }],
    ["inner blanks kept", " a  b ", "c  d", { text: "a  b", question: "c  d" }],
    ["an empty question is a plain fact", "Text", "", { text: "Text", question: null }],
    ["a question of blanks is a plain fact", "Text", "   ", { text: "Text", question: null }],
  ])("%s", (_case, text, question, expected) => {
    expect(editedFields(text, question)).toEqual(expected);
  });
});

describe("canSave", () => {
  it.each([
    ["Text", false, true],
    ["Text", true, false],
    ["", false, false],
    [" \n\t", false, false],
  ])("%j while saving=%s: %s", (text, saving, expected) => {
    expect(canSave(text, saving)).toBe(expected);
  });
});

import { describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { canSaveEdit, hasQuestion, savedEdit, showsQuestionField } from "./unit-edit";

const unit = (question: string | null): KnowledgeUnit => ({ id: "u", kind: "fakt", text: "Text", question });

describe("savedEdit", () => {
  it.each<[string, string, string, { text: string; question: string | null }]>([
    ["as typed", "Text", "Frage?", { text: "Text", question: "Frage?" }],
    ["trimmed at both ends", "  Text \n", "\t Frage? ", { text: "Text", question: "Frage?" }],
    ["inner blanks kept", " a  b ", "c  d", { text: "a  b", question: "c  d" }],
    ["an empty question is a plain fact", "Text", "", { text: "Text", question: null }],
    ["a question of blanks is a plain fact", "Text", "   ", { text: "Text", question: null }],
  ])("%s", (_case, text, question, expected) => {
    expect(savedEdit(text, question)).toEqual(expected);
  });
});

describe("canSaveEdit", () => {
  it.each([
    ["Text", false, true],
    ["  Text  ", false, true],
    ["Text", true, false],
    ["", false, false],
    ["   ", false, false],
    [" \n\t", false, false],
  ])("%j while saving=%s: %s", (text, saving, expected) => {
    expect(canSaveEdit(text, saving)).toBe(expected);
  });

  it("counts as not saving when nothing says so", () => {
    expect(canSaveEdit("Text")).toBe(true);
  });
});

describe("hasQuestion and showsQuestionField", () => {
  it.each<[string | null, string, boolean, boolean]>([
    [null, "", false, false],
    ["", "", false, false],
    ["Wie?", "", true, true],
    [null, "W", false, true],
    ["Wie?", "Wie?", true, true],
  ])("question %j, edited %j: has %s, shows %s", (question, edited, has, shows) => {
    expect(hasQuestion(unit(question))).toBe(has);
    expect(showsQuestionField(unit(question), edited)).toBe(shows);
  });
});

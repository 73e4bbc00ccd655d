import { describe, expect, it } from "vitest";
import { aUnit } from "./test-records";
import { canSaveEdit, hasQuestion, savedEdit } from "./unit-edit";

describe("canSaveEdit", () => {
  it.each([
    ["Text", true],
    ["  Text  ", true],
    ["", false],
    ["   ", false],
    ["\n\t ", false],
  ])("%j: %s", (text, expected) => {
    expect(canSaveEdit(text)).toBe(expected);
  });
});

describe("savedEdit", () => {
  it.each([
    ["trims both fields", "  neuer Text \n", "  Warum?  ", { text: "neuer Text", question: "Warum?" }],
    ["an empty question is sent as null", "Fakt", "", { text: "Fakt", question: null }],
    ["a question of blanks is sent as null", "Fakt", "   ", { text: "Fakt", question: null }],
  ])("%s", (_case, text, question, expected) => {
    expect(savedEdit(text, question)).toEqual(expected);
  });
});

describe("hasQuestion", () => {
  it.each([
    [null, false],
    ["", false],
    ["Wie?", true],
  ])("question %j: %s", (question, expected) => {
    expect(hasQuestion(aUnit("u", { question }))).toBe(expected);
  });
});

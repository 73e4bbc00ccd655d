import { describe, expect, it } from "vitest";
import { canAsk, sourcesHeading } from "./ask-texts";

describe("canAsk", () => {
  it.each([
    ["a question", "Wie oft?", false, true],
    ["blanks around it", "  Wie oft? ", false, true],
    ["while an answer comes in", "Wie oft?", true, false],
    ["nothing", "", false, false],
    ["blanks only", " \t ", false, false],
  ])("%s", (_case, question, busy, expected) => {
    expect(canAsk(question, busy)).toBe(expected);
  });
});

describe("the fixed texts", () => {
  it.each([
    [0, "Quellen (0)"],
    [1, "Quellen (1)"],
    [12, "Quellen (12)"],
  ])("%i sources: %s", (count, heading) => {
    expect(sourcesHeading(count)).toBe(heading);
  });
});

import { describe, expect, it } from "vitest";
import { failureMessage } from "./failure-message";

describe("failureMessage", () => {
  it.each<[string, unknown, string]>([
    ["a text", "Sorterra /health HTTP 503", "Sorterra /health HTTP 503"],
    ["an error's message", new TypeError("fetch failed"), "fetch failed"],
    ["an empty text", "", "Ersatz"],
    ["an error without message", new Error(""), "Ersatz"],
    ["nothing", undefined, "Ersatz"],
    ["an object", { code: 7 }, "Ersatz"],
  ])("%s", (_case, reason, expected) => {
    expect(failureMessage(reason, "Ersatz")).toBe(expected);
  });
});

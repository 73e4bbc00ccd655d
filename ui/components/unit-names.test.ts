import { describe, expect, it } from "vitest";
import { deleteConfirmName, textStart, unitName } from "./unit-names";

const unit = { id: "u", kind: "fakt", text: "Wasser  siedet\nbei 100 °C.", question: null };

describe("unit names", () => {
  it("names a unit by its kind and text, with blanks and breaks folded", () => {
    expect(unitName(unit)).toBe("fakt: Wasser siedet bei 100 °C.");
    expect(deleteConfirmName(unit)).toBe("Einheit „Wasser siedet bei 100 °C.“ löschen");
  });

  it("cuts a long text at a fixed length", () => {
    expect(textStart("a".repeat(100))).toBe("a".repeat(60) + "…");
    expect(textStart("a".repeat(60))).toBe("a".repeat(60));
  });
});

import { describe, expect, it } from "vitest";
import type { IngestItem } from "./ingest-item";
import { bulkCommitText, secondaryText, sizeText } from "./queue-texts";
import { aFile, anItem, aUnit } from "./test-records";

describe("sizeText", () => {
  it.each([
    [0, "0 KB"],
    [511, "0 KB"],
    [512, "1 KB"],
    [1536, "2 KB"],
    [2047, "2 KB"],
    [1048575, "1024 KB"],
    [1048576, "1.0 MB"],
    [1048576 * 1.5, "1.5 MB"],
    [1310719, "1.2 MB"],
    [1310720, "1.3 MB"], // exactly 1.25 MB: the half rounds up
    [10443572, "10.0 MB"],
    [129446707, "123.4 MB"],
  ])("%i bytes: %s", (bytes, expected) => {
    expect(sizeText(bytes)).toBe(expected);
  });
});

describe("secondaryText", () => {
  const units = [aUnit("u1")];
  it.each<[string, Partial<IngestItem>, string]>([
    ["queued", { status: "queued" }, "2 KB"],
    ["processing with a label", { status: "processing", progress: "Frame 3/10" }, "Frame 3/10"],
    ["processing without a label", { status: "processing" }, "2 KB"],
    ["ready with one unit, no singular", { status: "ready", units }, "2 KB · 1 Einheiten"],
    ["ready with no units", { status: "ready", units: [] }, "2 KB · 0 Einheiten"],
    ["committing", { status: "committing", units }, "2 KB"],
    ["committed", { status: "committed", units, added: 4 }, "2 KB · 4 in KB"],
    ["error", { status: "error", error: "kaputt" }, "2 KB"],
  ])("%s", (_case, changes, expected) => {
    expect(secondaryText(anItem(changes, aFile("a.pdf", 2048)))).toBe(expected);
  });
});

describe("bulkCommitText", () => {
  it("carries the count", () => {
    expect(bulkCommitText(2)).toBe("Alle 2 geprüften in KB übernehmen");
  });
});

import { describe, expect, it } from "vitest";
import type { IngestItem } from "./ingest-item";
import { bulkCommitText, secondaryText, sizeText } from "./queue-texts";
import { aFile, anItem, aUnit } from "@ui/test-support/ingest-records";

describe("sizeText", () => {
  it.each([
    [0, "0 Bytes"],
    [1, "1 Byte"],
    [312, "312 Bytes"],
    [1023, "1023 Bytes"],
    [1024, "1 kB"],
    [1536, "2 kB"],
    [2047, "2 kB"],
    [1048575, "1024 kB"],
    [1048576, "1,0 MB"],
    [1048576 * 1.5, "1,5 MB"],
    [1310719, "1,2 MB"],
    [1310720, "1,3 MB"], // exactly 1.25 MB: the half rounds up
    [10443572, "10,0 MB"],
    [129446707, "123,4 MB"],
  ])("%i bytes: %s", (bytes, expected) => {
    expect(sizeText(bytes)).toBe(expected);
  });
});

describe("secondaryText", () => {
  const units = [aUnit("u1")];
  it.each<[string, Partial<IngestItem>, string]>([
    ["queued", { status: "queued" }, "2 kB"],
    ["processing with a label", { status: "processing", progress: "Frame 3/10" }, "Frame 3/10"],
    ["processing without a label", { status: "processing" }, "2 kB"],
    ["ready with one unit", { status: "ready", units }, "2 kB · 1 Einheit"],
    ["ready with no units", { status: "ready", units: [] }, "2 kB · 0 Einheiten"],
    ["committing", { status: "committing", units }, "2 kB"],
    ["committed", { status: "committed", units, added: 4 }, "2 kB · 4 in KB"],
    ["error", { status: "error", error: "kaputt" }, "2 kB"],
  ])("%s", (_case, changes, expected) => {
    expect(secondaryText(anItem(changes, aFile("a.pdf", 2048)))).toBe(expected);
  });
});

describe("bulkCommitText", () => {
  it("carries the count", () => {
    expect(bulkCommitText(2)).toBe("Alle 2 geprüften in KB übernehmen");
  });
});

import { describe, expect, it } from "vitest";
import { createCounter } from "./ingest-counter";
import { ingestItemId, queuedItems } from "./ingest-item";
import { aFile } from "@ui/test-support/ingest-records";

describe("ingestItemId", () => {
  it.each([
    [1, 1718000000000, "f1_1718000000000"],
    [3, 1718000000000, "f3_1718000000000"],
    [12, 0, "f12_0"],
  ])("counter %i at %i", (counter, time, expected) => {
    expect(ingestItemId(counter, time)).toBe(expected);
  });
});

describe("queuedItems", () => {
  it("builds one queued, empty item per file, in order, each with the next counter value", () => {
    const files = [aFile("a.pdf"), aFile("b.mp4"), aFile("a.pdf")];
    const times = [100, 100, 101];
    const items = queuedItems(files, createCounter(), () => times.shift()!);

    expect(items.map((item) => item.id)).toEqual(["f1_100", "f2_100", "f3_101"]);
    expect(items.map((item) => item.file)).toEqual(files);
    expect(items.map((item) => item.addedAt)).toEqual([100, 100, 101]);
    for (const item of items) {
      const { id, file, addedAt } = item;
      expect(item).toEqual({
        id,
        name: file!.name,
        file,
        addedAt,
        size: 0,
        status: "queued",
        units: [],
        duplicates: [],
        rejected: 0,
        pages: 0,
        kept: [],
      });
    }
  });

  it("builds nothing for no files", () => {
    expect(queuedItems([], createCounter(), () => 0)).toEqual([]);
  });
});

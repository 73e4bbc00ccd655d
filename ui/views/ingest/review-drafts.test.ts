import { describe, expect, it } from "vitest";
import type { IngestItem } from "./ingest-item";
import { draftOf, NEVER_SENT, NOT_FINISHED, restoredItem, restoredItems } from "./review-drafts";
import { aFile, aHint, anItem, aUnit } from "@ui/test-support/ingest-records";

// Through the file as JSON text, as the host keeps it.
const roundTrip = (value: unknown) => JSON.parse(JSON.stringify(value)) as unknown;
const stored = (item: IngestItem) => ({ id: item.id, draft: roundTrip(draftOf(item)) });

describe("review drafts", () => {
  const edited = aUnit("u1", { text: "Geändert", tags: null, embedding: [0.5] });
  const items = [
    anItem({ id: "f1_5", addedAt: 5, status: "ready", units: [edited], duplicates: [aHint("u1")], pages: 4, rejected: 2, kept: ["u1"], hintsAt: 9 }),
    anItem({ id: "f2_5", addedAt: 5, status: "committed", units: [aUnit("u3")], added: 1 }),
    anItem({ id: "f3_5", addedAt: 5, status: "processing", progress: "Seite 3" }, aFile("video.mp4", 3 * 1048576)),
    anItem({ id: "f4_5", addedAt: 5, status: "error", error: "Ollama antwortet nicht" }),
    anItem({ id: "f5_5", addedAt: 5, status: "committing", units: [aUnit("u4"), aUnit("u5")], sending: ["u4"] }),
    anItem({ id: "f10_5", addedAt: 5, status: "queued" }, aFile("notiz.txt", 10)),
    anItem({ id: "f1_9", addedAt: 9, status: "cancelled" }),
    anItem({ id: "f2_9", addedAt: 9, status: "ready", pages: null, rejected: null, units: [aUnit("u6")] }),
  ];

  it("keep reviews with their edits, commits and uploads under way; not what is done, failed or stopped", () => {
    expect(items.map((item) => draftOf(item)?.state)).toEqual([
      "ready",
      undefined,
      "processing",
      undefined,
      "committing",
      "waiting",
      undefined,
      "ready",
    ]);
  });

  it("come back in the order they were added, reviews with every member of their units", () => {
    // The host hands them out in the order of their ids.
    const restored = restoredItems(items.filter((item) => draftOf(item)).map(stored).reverse());
    expect(restored.map((item) => [item.id, item.name, item.size, item.status, item.error])).toEqual([
      ["f1_5", "bericht.pdf", 2048, "ready", undefined],
      ["f3_5", "video.mp4", 3 * 1048576, "interrupted", NOT_FINISHED],
      ["f5_5", "bericht.pdf", 2048, "unclear", undefined],
      ["f10_5", "notiz.txt", 10, "unsent", NEVER_SENT],
      ["f2_9", "bericht.pdf", 2048, "ready", undefined],
    ]);
    expect(restored[0]).toMatchObject({ units: [edited], duplicates: [aHint("u1")], pages: 4, rejected: 2, kept: ["u1"], hintsAt: 9 });
    // The hints may be out of date; the file itself is not at hand any more.
    expect(restored[0].hintsUnconfirmed).toBe(true);
    expect(restored[0].file).toBeUndefined();
    expect(restored[2].sending).toEqual(["u4"]);
    expect(restored[4]).toMatchObject({ pages: null, rejected: null, hintsUnconfirmed: false });
  });

  it("drop what cannot be read from a damaged file, and read what an earlier version kept", () => {
    const good = roundTrip(draftOf(items[0])) as Record<string, unknown>;
    const { addedAt: _addedAt, kept: _kept, hintsAt: _hintsAt, sending: _sending, ...earlier } = good;
    const read = (draft: unknown) => restoredItem({ id: "f1_1", draft });
    expect([null, { ...good, state: "fertig" }, { ...good, size: "2 KB" }].map(read)).toEqual([undefined, undefined, undefined]);
    expect(read({ ...good, units: [{ id: 7 }, edited] })?.units).toEqual([edited]);
    expect(read(earlier)).toMatchObject({ status: "ready", units: [edited], kept: [], addedAt: 0 });
    expect(read({ ...earlier, state: "pending" })).toMatchObject({ status: "interrupted", error: NOT_FINISHED });
  });
});

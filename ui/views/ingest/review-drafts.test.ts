import { describe, expect, it } from "vitest";
import { draftsOf, restoredItems, UPLOAD_CUT_OFF } from "./review-drafts";
import { aFile, aHint, anItem, aUnit } from "./test-records";

const ids = () => {
  let next = 0;
  return () => "f" + ++next + "_1";
};
// Through the file as JSON text, as the host keeps it.
const roundTrip = (value: unknown) => JSON.parse(JSON.stringify(value)) as unknown;

describe("review drafts", () => {
  const edited = aUnit("u1", { text: "Geändert", tags: ["a"], embedding: [0.5] });
  const items = [
    anItem({ id: "a", status: "ready", units: [edited], duplicates: [aHint("u1"), aHint("u2")], pages: 4, rejected: 2 }),
    anItem({ id: "b", status: "committed", units: [aUnit("u3")], added: 1 }),
    anItem({ id: "c", status: "processing", progress: "Seite 3" }, aFile("video.mp4", 3 * 1048576)),
    anItem({ id: "d", status: "error", error: "Ollama antwortet nicht" }),
    anItem({ id: "e", status: "committing", units: [aUnit("u4")] }),
    anItem({ id: "f", status: "queued" }, aFile("notiz.txt", 10)),
  ];

  it("keeps previews to review with their edits, and uploads under way; not what is done or failed", () => {
    expect(draftsOf(items).map((draft) => [draft.name, draft.state, draft.units.map((unit) => unit.id)])).toEqual([
      ["bericht.pdf", "ready", ["u1"]],
      ["video.mp4", "pending", []],
      ["bericht.pdf", "ready", ["u4"]],
      ["notiz.txt", "pending", []],
    ]);
  });

  it("come back as prüfen with every member of their units, and uploads under way as Fehler", () => {
    const restored = restoredItems(roundTrip(draftsOf(items)), ids());
    expect(restored.map((item) => [item.id, item.file.name, item.size, item.status, item.error])).toEqual([
      ["f1_1", "bericht.pdf", 2048, "ready", undefined],
      ["f2_1", "video.mp4", 3 * 1048576, "error", UPLOAD_CUT_OFF],
      ["f3_1", "bericht.pdf", 2048, "ready", undefined],
      ["f4_1", "notiz.txt", 10, "error", UPLOAD_CUT_OFF],
    ]);
    expect(restored[0]).toMatchObject({ units: [edited], duplicates: [aHint("u1"), aHint("u2")], pages: 4, rejected: 2 });
  });

  it("drop what cannot be read from a damaged file", () => {
    const good = draftsOf([items[0]])[0];
    const stored = [
      null,
      { ...good, state: "fertig" },
      { ...good, size: "2 KB" },
      { ...good, units: [{ id: 7 }, edited] },
    ];
    expect(restoredItems(roundTrip(stored), ids()).map((item) => item.units.map((unit) => unit.id))).toEqual([["u1"]]);
    expect(restoredItems({ nicht: "eine Liste" }, ids())).toEqual([]);
  });
});

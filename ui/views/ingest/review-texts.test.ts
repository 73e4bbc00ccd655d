import { describe, expect, it } from "vitest";
import type { IngestItem } from "./ingest-item";
import {
  commitButtonText,
  committedText,
  duplicateBannerText,
  hintBadgeText,
  infoLinePieces,
} from "./review-texts";
import { anItem, aUnit } from "@ui/test-support/ingest-records";

const units = (count: number) => Array.from({ length: count }, (_, index) => aUnit("u" + index));

describe("infoLinePieces", () => {
  it.each<[string, Partial<IngestItem>, number, [string, string][]]>([
    [
      "ready with rejected passages and duplicates",
      { status: "ready", units: units(12), pages: 4, rejected: 2 },
      3,
      [
        ["12 Einheiten · 4 Seite(n)/Frame(s)", "plain"],
        [" · 2 wörtliche Passage(n) verworfen (copyright-sicher)", "success"],
        [" · 3 bereits in der KB", "warning"],
      ],
    ],
    [
      "ready and nothing else",
      { status: "ready", units: units(1), pages: 1 },
      0,
      [["1 Einheit · 1 Seite(n)/Frame(s)", "plain"]],
    ],
    [
      "committed begins with the green piece",
      { status: "committed", units: units(3), rejected: 2, added: 3 },
      0,
      [[" · 2 wörtliche Passage(n) verworfen (copyright-sicher)", "success"]],
    ],
    [
      "committing shows no counts but the duplicates",
      { status: "committing", units: units(3), pages: 2 },
      1,
      [[" · 1 bereits in der KB", "warning"]],
    ],
    [
      "ready with pages read by text recognition, some without any text",
      { status: "ready", units: units(2), pages: 3, ocrPages: 1, emptyPages: 1 },
      0,
      [
        ["2 Einheiten · 3 Seite(n)/Frame(s)", "plain"],
        [" · 1 Seite(n) per Texterkennung gelesen", "plain"],
        [" · 1 Seite(n) ohne lesbaren Text", "warning"],
      ],
    ],
    [
      "text recognition cut short says why",
      { status: "ready", units: units(1), pages: 60, ocrPages: 50, emptyPages: 10, ocrNote: "Nur die ersten 50 Seiten ohne Text wurden per Texterkennung gelesen." },
      0,
      [
        ["1 Einheit · 60 Seite(n)/Frame(s)", "plain"],
        [" · 50 Seite(n) per Texterkennung gelesen", "plain"],
        [" · 10 Seite(n) ohne lesbaren Text", "warning"],
        [" · Nur die ersten 50 Seiten ohne Text wurden per Texterkennung gelesen.", "warning"],
      ],
    ],
    ["no text recognition needed", { status: "ready", units: units(1), pages: 1, ocrPages: 0, emptyPages: 0 }, 0, [["1 Einheit · 1 Seite(n)/Frame(s)", "plain"]]],
    ["queued shows nothing", { status: "queued" }, 0, []],
    ["processing shows nothing", { status: "processing", progress: "Start…" }, 0, []],
  ])("%s", (_case, changes, duplicateCount, expected) => {
    const pieces = infoLinePieces(anItem(changes), duplicateCount).map((piece) => [piece.text, piece.tone]);
    expect(pieces).toEqual(expected);
  });
});

describe("hintBadgeText", () => {
  it("fills the badge", () => {
    expect(hintBadgeText(0.875)).toBe("≈ bereits in KB (88%)");
  });
});

describe("panel texts", () => {
  it.each<[string, Partial<IngestItem>, string]>([
    ["ready", { status: "ready", units: units(7) }, "In KB übernehmen (7)"],
    ["ready without units", { status: "ready", units: [] }, "In KB übernehmen (0)"],
    ["committing", { status: "committing", units: units(7) }, "Übernehme…"],
  ])("commit button when %s", (_case, changes, expected) => {
    expect(commitButtonText(anItem(changes))).toBe(expected);
  });

  it("counts the duplicates in the banner and the taken units in the notice", () => {
    expect(duplicateBannerText(3)).toBe("3 Einheiten sind sinngemäß schon in der KB — doppelt speichern lohnt nicht.");
    expect(duplicateBannerText(1)).toBe("1 Einheit ist sinngemäß schon in der KB — doppelt speichern lohnt nicht.");
    expect(committedText(1)).toBe("✓ 1 Einheit in der Knowledge Base.");
    expect(committedText(4)).toBe("✓ 4 Einheiten in der Knowledge Base.");
  });
});

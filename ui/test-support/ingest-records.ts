// Records for the ingest view's tests.
import type { DuplicateHint, KnowledgeUnit, PreviewResult } from "@client/backend";
import { queuedItem, type IngestItem } from "@ui/views/ingest/ingest-item";

// The page's own File, which its XMLHttpRequest uploads as the web view's does.
export function aFile(name: string, size = 0, type = ""): File {
  return new File([new Uint8Array(size)], name, { type });
}

export function aUnit(id: string, changes: Partial<KnowledgeUnit> = {}): KnowledgeUnit {
  return { id, kind: "fakt", text: "Text " + id, question: null, ...changes };
}

export function aHint(unit_id: string, score = 0.9, existing_text = "Gespeichert " + unit_id): DuplicateHint {
  return { unit_id, existing_text, score };
}

export function aResult(changes: Partial<PreviewResult> = {}): PreviewResult {
  return { source: { name: "x" }, units: [], rejected_verbatim: 0, pages: 1, duplicates: [], leftOut: "", ...changes };
}

export function anItem(changes: Partial<IngestItem> = {}, file = aFile("bericht.pdf", 2048)): IngestItem {
  return { ...queuedItem(file, "f1_1718000000000"), ...changes };
}

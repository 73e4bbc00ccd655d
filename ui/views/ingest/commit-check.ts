// What the knowledge base tells about a review: whether the units of a commit whose
// answer never came are there, and whether the stored units that restored duplicate
// hints point to are still there. A unit is found by its id, else by its text.
import type { KnowledgeUnit } from "@client/backend";
import { unitsText } from "@ui/components/count-text";
import { failureMessage } from "@ui/components/failure-message";
import type { IngestItem } from "./ingest-item";
import type { ItemChanges } from "./queue";

export interface KbIndex {
  ids: ReadonlySet<string>;
  texts: ReadonlySet<string>;
}

// Blanks and line breaks as a backend may have re-flowed them.
const normalText = (text: string) => text.trim().replace(/\s+/g, " ");

export function kbIndex(units: readonly KnowledgeUnit[]): KbIndex {
  return { ids: new Set(units.map((unit) => unit.id)), texts: new Set(units.map((unit) => normalText(unit.text))) };
}

export function inKb(unit: KnowledgeUnit, kb: KbIndex): boolean {
  return kb.ids.has(unit.id) || kb.texts.has(normalText(unit.text));
}

/**
 * The commit's units that the knowledge base holds decide what is left to do. Units
 * that the commit left out (duplicates, by the bulk commit) go with a commit that
 * landed.
 */
export function unclearResolved(item: IngestItem, kb: KbIndex): ItemChanges {
  const sent = item.sending === undefined ? item.units : item.units.filter((unit) => item.sending!.includes(unit.id));
  const found = sent.filter((unit) => inKb(unit, kb));
  const missing = sent.filter((unit) => !inKb(unit, kb));
  const settled = { checking: false, error: undefined, sending: undefined };
  if (missing.length === 0) {
    return {
      ...settled,
      status: "committed",
      added: found.length,
      notice: "Die Übernahme war angekommen: " + (found.length === 1 ? "die Einheit ist" : "alle " + unitsText(found.length) + " sind") + " in der KB.",
    };
  }
  if (found.length === 0) {
    return {
      ...settled,
      status: "ready",
      notice: "Die Übernahme ist nicht angekommen: keine der Einheiten ist in der KB. „In KB übernehmen“ sendet sie erneut.",
    };
  }
  const stored = new Set(found.map((unit) => unit.id));
  const left = item.units.filter((unit) => !stored.has(unit.id));
  return {
    ...settled,
    status: "ready",
    units: left,
    kept: item.kept.filter((id) => !stored.has(id)),
    notice:
      found.length + " von " + unitsText(sent.length) + " sind schon in der KB und wurden aus der Prüfung genommen; die übrigen " +
      left.length + " kannst du übernehmen.",
  };
}

export function unclearCheckFailed(reason: unknown): ItemChanges {
  return {
    checking: false,
    error: "Ob die Übernahme angekommen ist, ließ sich nicht prüfen: " + failureMessage(reason, "unbekannter Fehler"),
  };
}

// A hint names the stored unit's text; a backend may shorten it with an ellipsis.
function stillStored(existingText: string, kb: KbIndex): boolean {
  const text = normalText(existingText);
  if (kb.texts.has(text)) return true;
  const shortened = /(…|\.\.\.)$/.exec(text);
  if (shortened === null) return false;
  const start = text.slice(0, shortened.index).trimEnd();
  for (const stored of kb.texts) if (stored.startsWith(start)) return true;
  return false;
}

/** Restored hints whose stored unit is gone from the knowledge base go too. */
export function hintsConfirmed(item: IngestItem, kb: KbIndex): ItemChanges {
  return { duplicates: item.duplicates.filter((hint) => stillStored(hint.existing_text, kb)), hintsUnconfirmed: false };
}

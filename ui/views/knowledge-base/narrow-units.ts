// The local narrowing of the loaded units: first by tag, then by text.
import type { KnowledgeUnit } from "@client/backend";

// Units are never changed in place (an edit makes a new object), so each unit's
// lower-cased fields are worked out once, joined by a character no typed query
// holds, and reused for every list the unit is in.
const FIELD_END = "\u0000";
const searchedText = new WeakMap<KnowledgeUnit, string>();

function searchedTextOf(unit: KnowledgeUnit): string {
  let text = searchedText.get(unit);
  if (text === undefined) {
    text = [unit.text, unit.question, unit.source?.source_name].map(lowerCase).join(FIELD_END) + FIELD_END;
    searchedText.set(unit, text);
  }
  return text;
}

// The locale-independent Unicode lower case, so "Ü" finds "ü" on every machine.
// Whatever is not a text (an absent question, a missing file name) matches nothing.
function lowerCase(value: unknown): string {
  return typeof value === "string" ? value.toLowerCase() : "";
}

// A list's searched texts as one text, with where each unit's begins: one native
// search over it finds every match at the speed of a memory scan, where a search
// per unit would pay a call for each of tens of thousands. Made once per list.
interface SearchIndex {
  text: string;
  /** Where each unit's part begins, and one more entry for the end. */
  starts: Int32Array;
}

const indexes = new WeakMap<readonly KnowledgeUnit[], SearchIndex>();

function indexOf(units: readonly KnowledgeUnit[]): SearchIndex {
  let index = indexes.get(units);
  if (!index) {
    const parts = units.map(searchedTextOf);
    const starts = new Int32Array(parts.length + 1);
    for (let i = 0; i < parts.length; i++) starts[i + 1] = starts[i] + parts[i].length;
    index = { text: parts.join(""), starts };
    indexes.set(units, index);
  }
  return index;
}

// The unit whose part holds the position: the last start at or before it.
function unitAt(starts: Int32Array, position: number): number {
  let low = 0;
  let high = starts.length - 2;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= position) low = middle;
    else high = middle - 1;
  }
  return low;
}

/** The units carrying `tag`, or all of them when none is given. */
export function unitsWithTag(units: readonly KnowledgeUnit[], tag: string | undefined): readonly KnowledgeUnit[] {
  return tag === undefined ? units : units.filter((unit) => unit.tags?.includes(tag) ?? false);
}

/** The units whose text, question or file name holds the trimmed query, in any letter case, in list order. */
export function unitsMatching(units: readonly KnowledgeUnit[], query: string): readonly KnowledgeUnit[] {
  const lowered = query.trim().toLowerCase();
  if (lowered === "") return units;
  // A query that holds the separator itself could match across two fields.
  if (lowered.includes(FIELD_END)) return units.filter((unit) => fieldsHold(unit, lowered));
  const { text, starts } = indexOf(units);
  const found: KnowledgeUnit[] = [];
  for (let at = text.indexOf(lowered); at >= 0; ) {
    const unit = unitAt(starts, at);
    found.push(units[unit]);
    at = text.indexOf(lowered, starts[unit + 1]);
  }
  return found;
}

function fieldsHold(unit: KnowledgeUnit, lowered: string): boolean {
  return [unit.text, unit.question, unit.source?.source_name].some((field) => lowerCase(field).includes(lowered));
}

/** The units carrying `tag` (when given) and holding the trimmed query, in list order. */
export function narrowUnits(
  units: readonly KnowledgeUnit[],
  query: string,
  tag: string | undefined,
): readonly KnowledgeUnit[] {
  return unitsMatching(unitsWithTag(units, tag), query);
}

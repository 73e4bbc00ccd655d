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
// Typing narrows step by step, so the matches of the last queries are kept: a query
// seen before is answered from them, and one that holds an earlier query is looked
// for only among that query's matches when they are few.
interface SearchIndex {
  text: string;
  /** Where each unit's part begins, and one more entry for the end. */
  starts: Int32Array;
  parts: string[];
  /** Matches (unit positions) by lower-cased query, the latest last. */
  recent: Map<string, number[]>;
}

const KEPT_QUERIES = 32;
const indexes = new WeakMap<readonly KnowledgeUnit[], SearchIndex>();

function indexOf(units: readonly KnowledgeUnit[]): SearchIndex {
  let index = indexes.get(units);
  if (!index) {
    const parts = units.map(searchedTextOf);
    const starts = new Int32Array(parts.length + 1);
    for (let i = 0; i < parts.length; i++) starts[i + 1] = starts[i] + parts[i].length;
    index = { text: parts.join(""), starts, parts, recent: new Map() };
    indexes.set(units, index);
  }
  return index;
}

/** Makes the search index of a list ahead of the first keystroke that needs it. */
export function prepareSearch(units: readonly KnowledgeUnit[]): void {
  indexOf(units);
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

function scanAll({ text, starts }: SearchIndex, lowered: string): number[] {
  const found: number[] = [];
  for (let at = text.indexOf(lowered); at >= 0; ) {
    const unit = unitAt(starts, at);
    found.push(unit);
    at = text.indexOf(lowered, starts[unit + 1]);
  }
  return found;
}

function matchesOf(index: SearchIndex, lowered: string): number[] {
  const { recent, parts } = index;
  let found = recent.get(lowered);
  if (found) {
    recent.delete(lowered);
  } else {
    let narrowest: number[] | undefined;
    for (const [query, matches] of recent) {
      if (lowered.includes(query) && (!narrowest || matches.length < narrowest.length)) narrowest = matches;
    }
    // Among many candidates, one scan of the whole text is faster than a search in each.
    found =
      narrowest && narrowest.length * 4 < parts.length
        ? narrowest.filter((unit) => parts[unit].includes(lowered))
        : scanAll(index, lowered);
    if (recent.size >= KEPT_QUERIES) recent.delete(recent.keys().next().value as string);
  }
  recent.set(lowered, found);
  return found;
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
  return matchesOf(indexOf(units), lowered).map((unit) => units[unit]);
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

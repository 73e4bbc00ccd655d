// The local narrowing of the loaded units: first by tag, then by text.
import type { KnowledgeUnit } from "@client/backend";

interface LowerCasedFields {
  text: string;
  question: string;
  sourceName: string;
}

// Units are never changed in place (an edit makes a new object), so each unit's
// lower-cased fields are worked out once and reused at every keystroke.
const lowerCased = new WeakMap<KnowledgeUnit, LowerCasedFields>();

function lowerCasedFields(unit: KnowledgeUnit): LowerCasedFields {
  let fields = lowerCased.get(unit);
  if (!fields) {
    fields = {
      text: lowerCase(unit.text),
      question: lowerCase(unit.question),
      sourceName: lowerCase(unit.source?.source_name),
    };
    lowerCased.set(unit, fields);
  }
  return fields;
}

// The locale-independent Unicode lower case, so "Ü" finds "ü" on every machine.
// Whatever is not a text (an absent question, a missing file name) matches nothing.
function lowerCase(value: unknown): string {
  return typeof value === "string" ? value.toLowerCase() : "";
}

function hasTag(unit: KnowledgeUnit, tag: string): boolean {
  return unit.tags?.includes(tag) ?? false;
}

// Whether the lower-cased query occurs in the unit's text, question or file name.
function containsQuery(unit: KnowledgeUnit, loweredQuery: string): boolean {
  const fields = lowerCasedFields(unit);
  return (
    fields.text.includes(loweredQuery) ||
    fields.question.includes(loweredQuery) ||
    fields.sourceName.includes(loweredQuery)
  );
}

/** The units carrying `tag` (when given) and holding the trimmed query, in list order. */
export function narrowUnits(
  units: readonly KnowledgeUnit[],
  query: string,
  tag: string | undefined,
): readonly KnowledgeUnit[] {
  const tagged = tag === undefined ? units : units.filter((unit) => hasTag(unit, tag));
  const loweredQuery = query.trim().toLowerCase();
  return loweredQuery === "" ? tagged : tagged.filter((unit) => containsQuery(unit, loweredQuery));
}

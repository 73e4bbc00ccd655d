// The shapes of the backend's records, as far as the views read them. Objects are
// loose: members the page does not read pass unchecked and are carried as received.
// Each schema's message says what the member is not, for the failure text.
// Backends written in other languages often write null for a member they leave
// out, so a null optional member counts as absent. The items of a list are checked
// one by one (checkList), so one unreadable item does not cost the others.
import * as v from "valibot";
import type {
  CommitResult,
  DiagnosticsInfo,
  DuplicateHint,
  HealthInfo,
  KnowledgeUnit,
  ModelStatus,
  SearchHit,
  UnitChanges,
} from "./records";

const text = () => v.string("kein Text");
const numberValue = () => v.number("keine Zahl");
const flag = () => v.boolean("kein Wahrheitswert");

/** An optional member: absent, null (read as absent) or of the schema's type. */
function optional<T>(schema: v.GenericSchema<unknown, T>) {
  return v.pipe(
    v.nullish(schema),
    v.transform((value): T | undefined => value ?? undefined),
  );
}

/**
 * An object record: loose, and without the optional members that were null, so a
 * record merged into another (the edit's answer) never blanks a member out.
 */
function record<E extends v.ObjectEntries>(entries: E) {
  return v.pipe(
    v.looseObject(entries, "kein Objekt"),
    v.transform((value) => {
      const kept = { ...value };
      for (const key of Object.keys(entries)) if (kept[key] === undefined) delete kept[key];
      return kept;
    }),
  );
}

/** A member whose items are checked one by one with checkList. */
const list = () => v.array(v.unknown(), "keine Liste");

export const anyList = list();

const unitSource = record({ source_name: optional(text()) });

export const knowledgeUnit: v.GenericSchema<unknown, KnowledgeUnit> = record({
  id: text(),
  kind: text(),
  text: text(),
  // Null is a value of its own here: the unit is a plain fact.
  question: v.nullish(text()),
  tags: optional(v.array(text(), "keine Liste von Texten")),
  source: optional(unitSource),
});

export const duplicateHint: v.GenericSchema<unknown, DuplicateHint> = record({
  unit_id: text(),
  existing_text: text(),
  score: numberValue(),
});

/** A count the backend may leave out or send as null: then it is unknown (null). */
const countOrUnknown = () =>
  v.pipe(
    v.nullish(numberValue()),
    v.transform((value) => value ?? null),
  );

// The "done" event of the processing stream, its lists still to be read item by
// item. `duplicates` may be left out or null when there are none; the two counts
// when the backend does not know them, and the counts of text recognition by a
// backend that does none.
export const previewDone = record({
  units: list(),
  rejected_verbatim: countOrUnknown(),
  pages: countOrUnknown(),
  ocr_pages: optional(numberValue()),
  empty_pages: optional(numberValue()),
  ocr_note: optional(text()),
  duplicates: v.nullish(list()),
});

export const healthInfo: v.GenericSchema<unknown, HealthInfo> = record({
  app: text(),
  version: text(),
  sink_kind: optional(text()),
  tokens_configured: v.unknown(),
});

const modelStatus: v.GenericSchema<unknown, ModelStatus> = record({ name: text(), present: flag() });

export const diagnosticsInfo: v.GenericSchema<unknown, DiagnosticsInfo> = record({
  backend: flag(),
  ollama_ok: flag(),
  tesseract_ok: flag(),
  models: optional(
    record({ distill: optional(modelStatus), embedding: optional(modelStatus), vision: optional(modelStatus) }),
  ),
  sink_kind: optional(text()),
  ocr_backend: optional(text()),
  dragdrop_logins: optional(numberValue()),
});

export const searchHit: v.GenericSchema<unknown, SearchHit> = record({ unit: knowledgeUnit, score: numberValue() });

export const commitResult: v.GenericSchema<unknown, CommitResult> = record({ added: numberValue() });

// The edit's answer replaces members of the unit; those the card shows must fit.
export const unitChanges: v.GenericSchema<unknown, UnitChanges> = record({
  kind: optional(text()),
  text: optional(text()),
  question: v.nullish(text()),
  tags: optional(v.array(text(), "keine Liste von Texten")),
  source: optional(unitSource),
});

// The shapes of the backend's records, as far as the views read them. Objects are
// loose: members the page does not read pass unchecked and are carried as received.
// Each schema's message says what the member is not, for the failure text.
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

const unitSource = v.looseObject({ source_name: v.optional(text()) }, "kein Objekt");

const knowledgeUnit: v.GenericSchema<unknown, KnowledgeUnit> = v.looseObject(
  {
    id: text(),
    kind: text(),
    text: text(),
    question: v.nullish(text()),
    tags: v.optional(v.array(text(), "keine Liste von Texten")),
    source: v.optional(unitSource),
  },
  "kein Objekt",
);

export const unitList = v.array(knowledgeUnit, "keine Liste");

const duplicateHint: v.GenericSchema<unknown, DuplicateHint> = v.looseObject(
  { unit_id: text(), existing_text: text(), score: numberValue() },
  "kein Objekt",
);

// The "done" event of the processing stream. `duplicates` may be left out or null
// when there are none.
export const previewDone = v.looseObject(
  {
    units: unitList,
    rejected_verbatim: numberValue(),
    pages: numberValue(),
    duplicates: v.nullish(v.array(duplicateHint, "keine Liste")),
  },
  "kein Objekt",
);

export const healthInfo: v.GenericSchema<unknown, HealthInfo> = v.looseObject(
  { app: text(), version: text(), sink_kind: text(), tokens_configured: v.unknown() },
  "kein Objekt",
);

const modelStatus: v.GenericSchema<unknown, ModelStatus> = v.looseObject(
  { name: text(), present: flag() },
  "kein Objekt",
);

export const diagnosticsInfo: v.GenericSchema<unknown, DiagnosticsInfo> = v.looseObject(
  {
    backend: flag(),
    ollama_ok: flag(),
    tesseract_ok: flag(),
    models: v.optional(
      v.looseObject(
        { distill: v.optional(modelStatus), embedding: v.optional(modelStatus), vision: v.optional(modelStatus) },
        "kein Objekt",
      ),
    ),
    sink_kind: text(),
    ocr_backend: text(),
    dragdrop_logins: numberValue(),
  },
  "kein Objekt",
);

export const searchHits: v.GenericSchema<unknown, SearchHit[]> = v.array(
  v.looseObject({ unit: knowledgeUnit, score: numberValue() }, "kein Objekt"),
  "keine Liste",
);

export const commitResult: v.GenericSchema<unknown, CommitResult> = v.looseObject({ added: numberValue() }, "kein Objekt");

// The edit's answer replaces members of the unit; those the card shows must fit.
export const unitChanges: v.GenericSchema<unknown, UnitChanges> = v.looseObject(
  {
    kind: v.optional(text()),
    text: v.optional(text()),
    question: v.nullish(text()),
    tags: v.optional(v.array(text(), "keine Liste von Texten")),
    source: v.optional(unitSource),
  },
  "kein Objekt",
);

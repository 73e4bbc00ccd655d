// The backend's JSON records, with members spelled as the backend spells them.
// Members the page does not read are carried as received, so a unit sent back
// in a commit holds everything the processing call delivered.

export interface UnitSource {
  source_name?: string;
  [member: string]: unknown;
}

export interface KnowledgeUnit {
  id: string;
  kind: string;
  text: string;
  /** Null or empty for a plain fact. */
  question?: string | null;
  /** Absent counts as no tags. Null where a backend wrote it so: proposed units are kept as they came. */
  tags?: string[] | null;
  source?: UnitSource | null;
  [member: string]: unknown;
}

/** The members of a unit that an edit changes, and the members its answer replaces. */
export type UnitChanges = Partial<KnowledgeUnit>;

export interface DuplicateHint {
  /** `id` of a unit in the same PreviewResult. */
  unit_id: string;
  existing_text: string;
  /** Similarity from 0 to 1. */
  score: number;
}

/**
 * A list as the page could read it: the items that fit their record, and the
 * notice on those left out ("" when none was).
 */
export interface ReadList<T> {
  items: T[];
  leftOut: string;
}

/** One page of the list call: the units read from it, and how many entries it held. */
export interface UnitPage extends ReadList<KnowledgeUnit> {
  /** Entries in the answer, readable or not: their positions count for the next offset. */
  listed: number;
  /** What was wrong with the first unreadable entry, "" when every entry was read. */
  firstFault: string;
}

export interface PreviewResult {
  /** The backend's description of the processed source; carried, not read. */
  source: unknown;
  /** As the backend sent them, members the page does not read (null ones too) included. */
  units: KnowledgeUnit[];
  /** Null when the backend did not say. */
  rejected_verbatim: number | null;
  /** Null when the backend did not say. */
  pages: number | null;
  /** Pages read by text recognition, and pages that gave no text even so; absent when the backend does not say. */
  ocr_pages?: number;
  empty_pages?: number;
  /** The backend's word on pages text recognition left unread, absent when there were none. */
  ocr_note?: string;
  duplicates: DuplicateHint[];
  /** The page's own notice on units and hints left out as unreadable; "" when none was. */
  leftOut: string;
}

export interface HealthInfo {
  app: string;
  version: string;
  /** Absent when the backend does not say; shown as "unbekannt". */
  sink_kind?: string;
  /** Only shown as text. */
  tokens_configured: unknown;
}

export interface ModelStatus {
  name: string;
  present: boolean;
}

export interface DiagnosticsInfo {
  backend: boolean;
  ollama_ok: boolean;
  tesseract_ok: boolean;
  models?: { distill?: ModelStatus; embedding?: ModelStatus; vision?: ModelStatus };
  /** These three are absent when the backend does not say; shown as "unbekannt". */
  sink_kind?: string;
  ocr_backend?: string;
  dragdrop_logins?: number;
}

export interface SearchHit {
  unit: KnowledgeUnit;
  /** Relevance from 0 to 1. */
  score: number;
}

export interface CommitResult {
  added: number;
}

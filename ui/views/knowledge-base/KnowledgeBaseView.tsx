import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { deleteUnit, editUnit, exportKnowledge, listUnits, type KnowledgeUnit, type SavedFile } from "@client/backend";
import { failureMessage } from "@ui/components/failure-message";
import { PartialNotice } from "@ui/components/PartialNotice";
import { SavedFileNotice } from "@ui/components/SavedFileNotice";
import type { UnitEdit } from "@ui/components/unit-edit";
import { unitCardIn, useFocusIntent } from "@ui/components/use-focus-intent";
import { kbSubtitle } from "./kb-subtitle";
import { KbUnitCard } from "./KbUnitCard";
import styles from "./KnowledgeBaseView.module.css";
import { ModeSwitch, type SearchMode } from "./ModeSwitch";
import { narrowUnits } from "./narrow-units";
import { tagList } from "./tag-list";
import { TagChips } from "./TagChips";
import { hitsWithEdit, hitsWithout, unitsWithEdit, unitsWithout } from "./unit-list-changes";
import { useAnnouncedCount } from "./use-announced-count";
import { UnitList } from "./UnitList";
import { useSemanticSearch } from "./use-semantic-search";

/** The view holds at most this many units: the first ones the backend lists. */
export const LISTED_UNITS = 500;

const PLACEHOLDERS: Record<SearchMode, string> = {
  text: "Durchsuchen (Text, Frage, Quelle)…",
  semantic: "Frag nach Bedeutung… z.B. »Wie oft nachfassen?«",
};

type ExportFormat = "md" | "json";

// The header's export buttons, each labelled "↓ ." + its format and named in words.
// The name keeps the visible ".md", so that voice control finds the button by it.
const EXPORTS: readonly { format: ExportFormat; title: string }[] = [
  { format: "md", title: "Als Markdown exportieren" },
  { format: "json", title: "Als JSON exportieren" },
];
const exportName = (format: ExportFormat, title: string) => title + " – ." + format;

const unitKey = (unit: KnowledgeUnit) => unit.id;

interface KnowledgeBaseViewProps {
  /** How many units the view loads; only benchmarks raise it. */
  listedUnits?: number;
}

// The view makes every backend call; the cards only report what the user asked for.
// Answers that arrive after the view was left change nothing: its state is gone.
export function KnowledgeBaseView({ listedUnits = LISTED_UNITS }: KnowledgeBaseViewProps) {
  const [units, setUnits] = useState<readonly KnowledgeUnit[]>([]);
  // Loads may overlap ("Aktualisieren" during a load): loading lasts until all have ended.
  const [runningLoads, setRunningLoads] = useState(1);
  const [error, setError] = useState<string>();
  const [listLeftOut, setListLeftOut] = useState("");
  const [query, setQuery] = useState("");
  const [selectedTag, setSelectedTag] = useState<string>();
  const [mode, setMode] = useState<SearchMode>("text");
  const [confirming, setConfirming] = useState<string>();
  const [editing, setEditing] = useState<ReadonlySet<string>>(new Set());
  const { hits, leftOut: hitsLeftOut, searching, setHits } = useSemanticSearch(query, mode, setError);
  const column = useRef<HTMLDivElement>(null);
  const search = useRef<HTMLInputElement>(null);
  const focusAfter = useFocusIntent();

  const loading = runningLoads > 0;

  // The first load counts as running from the start, so the view says "lädt…"
  // before it has begun; every later one raises the count itself.
  const firstLoadCounted = useRef(true);
  const load = useCallback(() => {
    if (firstLoadCounted.current) firstLoadCounted.current = false;
    else setRunningLoads((count) => count + 1);
    setError(undefined);
    listUnits(listedUnits, 0)
      .then(
        (listed) => {
          setUnits(listed.items.slice(0, listedUnits));
          setListLeftOut(listed.leftOut);
        },
        (reason: unknown) => setError(failureMessage(reason, "Fehler")),
      )
      .finally(() => setRunningLoads((count) => count - 1));
  }, [listedUnits]);

  useEffect(load, [load]);

  const narrowed = useMemo(() => narrowUnits(units, query, selectedTag), [units, query, selectedTag]);
  const tags = useMemo(() => tagList(units), [units]);
  const scores = useMemo(() => new Map(hits.map((hit) => [hit.unit.id, hit.score])), [hits]);
  const shown = useMemo(() => (mode === "semantic" ? hits.map((hit) => hit.unit) : narrowed), [mode, hits, narrowed]);
  // Cards being edited or awaiting confirmation stay mounted while scrolled away,
  // so that nothing typed is lost.
  const kept = useMemo(
    () => (confirming === undefined ? editing : new Set([...editing, confirming])),
    [editing, confirming],
  );

  // Where the last export went, when the host said.
  const [saved, setSaved] = useState<SavedFile>();
  const exportAs = (format: ExportFormat) => {
    setSaved(undefined);
    exportKnowledge(format).then(setSaved, (reason: unknown) =>
      setError(failureMessage(reason, "Export fehlgeschlagen")),
    );
  };

  const cancelDelete = useCallback(() => setConfirming(undefined), []);

  const editingChanged = useCallback((id: string, isEditing: boolean) => {
    setEditing((current) => {
      if (current.has(id) === isEditing) return current;
      const next = new Set(current);
      if (isEditing) next.add(id);
      else next.delete(id);
      return next;
    });
  }, []);

  // Read when a delete ends, to pass the focus on to the card that followed.
  const shownNow = useRef(shown);
  useEffect(() => {
    shownNow.current = shown;
  }, [shown]);

  // On failure the confirmation stays, so the card keeps offering "löschen".
  // On success the focus goes to the next card, else the one before, else the search field.
  const remove = useCallback(
    (id: string) => {
      deleteUnit(id).then(
        () => {
          const list = shownNow.current;
          const at = list.findIndex((unit) => unit.id === id);
          const successor = list[at + 1] ?? list[at - 1];
          focusAfter(() => (successor ? unitCardIn(column.current, successor.id) : null) ?? search.current);
          setUnits((current) => unitsWithout(current, id));
          setHits((current) => hitsWithout(current, id));
          setConfirming(undefined);
        },
        (reason: unknown) => setError(failureMessage(reason, "Löschen fehlgeschlagen")),
      );
    },
    [setHits, focusAfter],
  );

  // Fails along with the edit call, so the card stays in edit mode.
  const save = useCallback(
    async (id: string, fields: UnitEdit) => {
      try {
        const stored = await editUnit(id, fields);
        setUnits((current) => unitsWithEdit(current, id, stored));
        setHits((current) => hitsWithEdit(current, id, stored));
      } catch (reason) {
        setError(failureMessage(reason, "Bearbeiten fehlgeschlagen"));
        throw reason;
      }
    },
    [setHits],
  );

  const subtitle = kbSubtitle({
    loading,
    mode,
    searching,
    query,
    loadedCount: units.length,
    narrowedCount: narrowed.length,
    hitCount: hits.length,
  });
  useAnnouncedCount(subtitle, !loading && !searching);

  return (
    <div ref={column} className={styles.column}>
      <div className={styles.header}>
        <div>
          <h1 className={styles.title}>Wissensdatenbank</h1>
          <p className={styles.subtitle}>{subtitle}</p>
        </div>
        <div className={styles.headerButtons}>
          {units.length > 0 &&
            EXPORTS.map(({ format, title }) => (
              <button
                key={format}
                type="button"
                className={styles.headerButton}
                title={title}
                aria-label={exportName(format, title)}
                onClick={() => exportAs(format)}
              >
                {"↓ ." + format}
              </button>
            ))}
          <button type="button" className={styles.headerButton} onClick={load}>
            Aktualisieren
          </button>
        </div>
      </div>

      <div className={styles.searchRow}>
        <input
          ref={search}
          className={styles.search}
          aria-label="Suche"
          placeholder={PLACEHOLDERS[mode]}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
        />
        <ModeSwitch mode={mode} onChange={setMode} />
      </div>

      {mode === "text" && tags.length > 0 && <TagChips tags={tags} selected={selectedTag} onSelect={setSelectedTag} />}

      {error !== undefined && (
        <div className={styles.error} role="alert">
          {error}
        </div>
      )}
      {saved && <SavedFileNotice saved={saved} />}

      <PartialNotice text={mode === "semantic" ? hitsLeftOut : listLeftOut} />

      {!loading && !searching && shown.length === 0 && (
        <p className={styles.empty}>
          {units.length === 0
            ? "Noch keine Einheiten in der KB. Spiele unter »Wissen einspielen« Material ein."
            : "Kein Treffer für die Suche."}
        </p>
      )}

      <UnitList items={shown} keyOf={unitKey} kept={kept} label="Wissens-Einheiten">
        {(unit) => (
          <KbUnitCard
            unit={unit}
            score={mode === "semantic" ? scores.get(unit.id) : undefined}
            confirming={unit.id === confirming}
            onConfirmDelete={setConfirming}
            onCancelDelete={cancelDelete}
            onDelete={remove}
            onSave={save}
            onEditingChange={editingChanged}
          />
        )}
      </UnitList>
    </div>
  );
}

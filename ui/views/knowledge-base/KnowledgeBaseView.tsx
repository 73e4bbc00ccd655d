import { useCallback, useEffect, useId, useMemo, useReducer, useRef, type KeyboardEvent } from "react";
import { deleteUnit, editUnit, exportKnowledge, type KnowledgeUnit } from "@client/backend";
import { KeyHint } from "@ui/components/KeyHint";
import { incompleteListingText } from "@ui/components/listing-texts";
import type { ViewKey } from "@ui/components/navigation";
import { PartialNotice } from "@ui/components/PartialNotice";
import { SavedFileNotice } from "@ui/components/SavedFileNotice";
import { SignInNeededNotice } from "@ui/components/SignInNeededNotice";
import type { UnitEdit } from "@ui/components/unit-edit";
import { unitCardIn, useFocusIntent } from "@ui/components/use-focus-intent";
import { INITIAL_KB_STATE, isSearching, kbReducer } from "./kb-state";
import { kbSubtitle, listingExtent, loadingLine } from "./kb-subtitle";
import { KbUnitCard } from "./KbUnitCard";
import styles from "./KnowledgeBaseView.module.css";
import { ModeSwitch, type SearchMode } from "./ModeSwitch";
import { prepareSearch, unitsMatching, unitsWithTag } from "./narrow-units";
import { tagList } from "./tag-list";
import { TagChips } from "./TagChips";
import { useAnnouncedCount } from "./use-announced-count";
import { SEARCH_KEYS, useFindShortcut } from "./use-find-shortcut";
import { UnitList } from "./UnitList";
import { useSemanticSearch } from "./use-semantic-search";
import { useUnitListing } from "./use-unit-listing";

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
  /** Signs out, so that the login view asks for a token the backend takes. */
  onSignInAgain?: () => void;
  onNavigate?: (key: ViewKey) => void;
}

// The view makes every backend call; the cards only report what the user asked for.
// Answers that arrive after the view was left change nothing: its state is gone.
export function KnowledgeBaseView({ onSignInAgain, onNavigate }: KnowledgeBaseViewProps) {
  const [state, dispatch] = useReducer(kbReducer, INITIAL_KB_STATE);
  const { units, query, selectedTag, mode, confirming, editing, search } = state;
  const loads = useUnitListing(dispatch);
  useSemanticSearch(query, mode, dispatch);
  const column = useRef<HTMLDivElement>(null);
  const searchField = useRef<HTMLInputElement>(null);
  const searchKeysId = useId();
  const focusAfter = useFocusIntent();
  useFindShortcut(searchField);

  // Escape empties the search field; an empty one leaves Escape to what is around it.
  function onSearchKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key !== "Escape" || query === "") return;
    event.preventDefault();
    dispatch({ type: "queryTyped", query: "" });
  }

  const searching = isSearching(state);
  // Apart, so that the list of a tag and its search index are made once, not at every keystroke.
  const tagged = useMemo(() => unitsWithTag(units, selectedTag), [units, selectedTag]);
  const narrowed = useMemo(() => unitsMatching(tagged, query), [tagged, query]);
  // The search index is made once the list is in, before the first keystroke needs it.
  const listing = state.load !== undefined;
  useEffect(() => {
    if (listing) return;
    const timer = setTimeout(() => prepareSearch(tagged), 0);
    return () => clearTimeout(timer);
  }, [listing, tagged]);
  const tags = useMemo(() => tagList(units), [units]);
  const scores = useMemo(() => new Map(search.hits.map((hit) => [hit.unit.id, hit.score])), [search.hits]);
  const shown = useMemo(
    () => (mode === "semantic" ? search.hits.map((hit) => hit.unit) : narrowed),
    [mode, search.hits, narrowed],
  );
  // Cards being edited or awaiting confirmation stay mounted while scrolled away,
  // so that nothing typed is lost.
  const kept = useMemo(
    () => (confirming === undefined ? editing : new Set([...editing, confirming])),
    [editing, confirming],
  );

  const exportAs = (format: ExportFormat) => {
    dispatch({ type: "exportStarted" });
    exportKnowledge(format).then(
      (saved) => dispatch({ type: "exported", saved }),
      (reason: unknown) => dispatch({ type: "failed", reason, fallback: "Export fehlgeschlagen" }),
    );
  };

  const askToDelete = useCallback((id: string) => dispatch({ type: "deleteAsked", id }), []);
  const cancelDelete = useCallback(() => dispatch({ type: "deleteCancelled" }), []);
  const editingChanged = useCallback(
    (id: string, isEditing: boolean) => dispatch({ type: "editingChanged", id, editing: isEditing }),
    [],
  );
  const chooseCardTag = useCallback((tag: string) => dispatch({ type: "cardTagChosen", tag }), []);

  // On failure the confirmation stays, so the card keeps offering "löschen". On
  // success the focus goes to the card that followed on screen, else the one before,
  // else the search field.
  const { unitDeleted, unitEdited } = loads;
  const remove = useCallback(
    (id: string) => {
      deleteUnit(id).then(
        () => {
          const cards = [...(column.current?.querySelectorAll<HTMLElement>("[data-unit-id]") ?? [])];
          const at = cards.findIndex((card) => card.dataset.unitId === id);
          const successor = (cards[at + 1] ?? cards[at - 1])?.dataset.unitId;
          focusAfter(() => (successor ? unitCardIn(column.current, successor) : null) ?? searchField.current);
          unitDeleted(id);
          dispatch({ type: "unitDeleted", id });
        },
        (reason: unknown) => dispatch({ type: "failed", reason, fallback: "Löschen fehlgeschlagen" }),
      );
    },
    [focusAfter, unitDeleted],
  );

  // Fails along with the edit call, so the card stays in edit mode.
  const save = useCallback(
    async (id: string, fields: UnitEdit) => {
      try {
        const stored = await editUnit(id, fields);
        unitEdited(id, stored);
        dispatch({ type: "unitEdited", id, stored });
      } catch (reason) {
        dispatch({ type: "failed", reason, fallback: "Bearbeiten fehlgeschlagen" });
        throw reason;
      }
    },
    [unitEdited],
  );

  const extent = listingExtent(state.listing.state);
  // Nothing of a running load is on screen yet, or a reload runs behind the list.
  const loading = state.load !== undefined && (!state.load.progressive || units.length === 0);
  const subtitle = kbSubtitle({
    loading,
    extent,
    mode,
    searching,
    query,
    loadedCount: units.length,
    narrowedCount: narrowed.length,
    hitCount: search.hits.length,
  });
  useAnnouncedCount(subtitle, !loading && !searching && state.load === undefined);
  const progress = state.load && (units.length > 0 || state.load.loaded > 0) ? loadingLine(state.load) : "";
  const incomplete =
    units.length > 0 ? incompleteListingText(state.listing, units.length, "»Aktualisieren« versucht es erneut.") : "";
  // Only a complete listing shows that the knowledge base is empty.
  const emptyLine =
    units.length === 0
      ? state.listing.state === "complete"
        ? "Noch keine Einheiten in der KB. Spiele unter »Wissen einspielen« Material ein."
        : undefined
      : "Kein Treffer für die Suche.";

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
          <button type="button" className={styles.headerButton} onClick={loads.reload}>
            Aktualisieren
          </button>
        </div>
      </div>

      <div className={styles.searchRow}>
        <input
          ref={searchField}
          className={styles.search}
          aria-label="Suche"
          placeholder={PLACEHOLDERS[mode]}
          aria-keyshortcuts="Control+F"
          aria-describedby={searchKeysId}
          value={query}
          onChange={(event) => dispatch({ type: "queryTyped", query: event.target.value })}
          onKeyDown={onSearchKeyDown}
        />
        <ModeSwitch mode={mode} onChange={(next) => dispatch({ type: "modeChosen", mode: next })} />
      </div>
      <KeyHint id={searchKeysId} className={styles.searchKeys} uses={SEARCH_KEYS} />

      {mode === "text" && tags.length > 0 && (
        <TagChips tags={tags} selected={selectedTag} onSelect={(tag) => dispatch({ type: "tagChosen", tag })} />
      )}

      {progress !== "" && <p className={styles.progress}>{progress}</p>}

      {state.signInNeeded && (
        <SignInNeededNotice
          kind={state.signInNeeded}
          onSignInAgain={onSignInAgain}
          onOpenConnection={onNavigate && (() => onNavigate("connection"))}
        />
      )}

      {state.error !== undefined && (
        <div className={styles.error} role="alert">
          {state.error}
        </div>
      )}
      {state.exported && <SavedFileNotice saved={state.exported} />}

      <PartialNotice text={incomplete} />
      <PartialNotice text={mode === "semantic" ? search.leftOut : state.listing.leftOut} />

      {!loading && !searching && shown.length === 0 && emptyLine !== undefined && !state.signInNeeded && (
        <p className={styles.empty}>{emptyLine}</p>
      )}

      <UnitList items={shown} keyOf={unitKey} kept={kept} label="Wissens-Einheiten">
        {(unit) => (
          <KbUnitCard
            unit={unit}
            score={mode === "semantic" ? scores.get(unit.id) : undefined}
            confirming={unit.id === confirming}
            onConfirmDelete={askToDelete}
            onCancelDelete={cancelDelete}
            onDelete={remove}
            onSave={save}
            onEditingChange={editingChanged}
            onTagChosen={chooseCardTag}
          />
        )}
      </UnitList>
    </div>
  );
}

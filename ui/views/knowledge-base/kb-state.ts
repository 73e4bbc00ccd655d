// The knowledge base view's state and its named transitions. Loads, searches,
// deletions and edits answer late and out of order; each answer names the load or
// search it belongs to, and the reducer alone decides whether it still counts.
import {
  failureKind,
  type ClientFailure,
  type KnowledgeUnit,
  type ListingState,
  type ReadList,
  type SavedFile,
  type SearchHit,
  type UnitChanges,
  type UnitListing,
} from "@client/backend";
import { failureMessage } from "@ui/components/failure-message";
import type { SearchMode } from "./ModeSwitch";
import { hitsWithEdit, hitsWithout, unitsWithEdit, unitsWithout } from "./unit-list-changes";

/** A failure that only signing in again mends. */
export type SignInNeeded = "token-refused" | "not-signed-in";

export interface ShownListing {
  /** "none" until a load has shown anything. */
  state: ListingState | "none";
  /** The notice on listed entries left out as unreadable, or "". */
  leftOut: string;
  failure?: ClientFailure;
}

export interface RunningLoad {
  /** Which load it is: the pages of any other change nothing. */
  id: number;
  /** Its pages show as they come, since there was nothing to keep on screen meanwhile. */
  progressive: boolean;
  /** Units it has loaded so far. */
  loaded: number;
}

export interface SearchState {
  hits: readonly SearchHit[];
  leftOut: string;
  /** The call whose answer counts; any other has been superseded. */
  latest: number;
  /** A search waits for the pause in typing to end. */
  waiting: boolean;
  /** The latest call has not answered yet. */
  running: boolean;
}

export interface KbState {
  units: readonly KnowledgeUnit[];
  listing: ShownListing;
  load: RunningLoad | undefined;
  error: string | undefined;
  signInNeeded: SignInNeeded | undefined;
  query: string;
  selectedTag: string | undefined;
  mode: SearchMode;
  /** The one unit whose deletion waits for confirmation. */
  confirming: string | undefined;
  /** Units whose cards are in edit mode. */
  editing: ReadonlySet<string>;
  search: SearchState;
  /** Where the last export went, when the host said. */
  exported: SavedFile | undefined;
}

export type KbAction =
  | { type: "loadStarted"; id: number }
  | { type: "listed"; id: number; listing: UnitListing }
  | { type: "queryTyped"; query: string }
  | { type: "modeChosen"; mode: SearchMode }
  | { type: "tagChosen"; tag: string | undefined }
  | { type: "cardTagChosen"; tag: string }
  | { type: "deleteAsked"; id: string }
  | { type: "deleteCancelled" }
  | { type: "unitDeleted"; id: string }
  | { type: "editingChanged"; id: string; editing: boolean }
  | { type: "unitEdited"; id: string; stored: UnitChanges }
  | { type: "failed"; reason: unknown; fallback: string }
  | { type: "exportStarted" }
  | { type: "exported"; saved: SavedFile | undefined }
  | { type: "searchWaiting" }
  | { type: "searchCancelled" }
  | { type: "searchCleared" }
  | { type: "searchSent"; call: number }
  | { type: "hitsArrived"; call: number; found: ReadList<SearchHit> }
  | { type: "searchFailed"; call: number; reason: unknown };

// The first load counts as running from the start, so the view says "lädt…" before
// its effect has begun it.
export const INITIAL_KB_STATE: KbState = {
  units: [],
  listing: { state: "none", leftOut: "" },
  load: { id: 0, progressive: true, loaded: 0 },
  error: undefined,
  signInNeeded: undefined,
  query: "",
  selectedTag: undefined,
  mode: "text",
  confirming: undefined,
  editing: new Set(),
  search: { hits: [], leftOut: "", latest: 0, waiting: false, running: false },
  exported: undefined,
};

function signInNeededBy(reason: unknown): SignInNeeded | undefined {
  const kind = failureKind(reason);
  return kind === "token-refused" || kind === "not-signed-in" ? kind : undefined;
}

// A refused token is one notice with the way to sign in again; any other failure
// is shown with its message.
function withFailure(state: KbState, reason: unknown, fallback: string): KbState {
  const signInNeeded = signInNeededBy(reason);
  if (signInNeeded) return { ...state, signInNeeded };
  return { ...state, error: failureMessage(reason, fallback) };
}

function listed(state: KbState, id: number, listing: UnitListing): KbState {
  const load = state.load;
  if (load?.id !== id) return state;
  const shownListing: ShownListing = { state: listing.state, leftOut: listing.leftOut, failure: listing.failure };
  const ended = listing.state !== "loading";
  const next = { ...state, load: ended ? undefined : { ...load, loaded: listing.units.length } };
  // A finished reload replaces the list as a whole; one that failed keeps it.
  if (load.progressive || listing.state === "complete" || listing.state === "repeated") {
    const shown = { ...next, units: listing.units, listing: shownListing };
    // Whatever of the list arrived is shown; the notice of an incomplete listing
    // says what is missing, and a refused token is said besides.
    if (listing.failure && (listing.units.length === 0 || signInNeededBy(listing.failure))) {
      return withFailure(shown, listing.failure, "Fehler");
    }
    return shown;
  }
  if (!ended) return next;
  // A reload that stopped short leaves the previous list on screen. That list is
  // no longer loading, whatever load had shown it.
  const kept = state.listing.state === "loading" ? { ...next, listing: shownListing } : next;
  return withFailure(kept, listing.failure, "Fehler");
}

function searched(state: KbState, action: KbAction): KbState {
  const search = state.search;
  switch (action.type) {
    case "searchWaiting":
      return { ...state, search: { ...search, waiting: true } };
    case "searchCancelled":
      return search.waiting ? { ...state, search: { ...search, waiting: false } } : state;
    // Emptying the field empties the hits and supersedes a running call.
    case "searchCleared":
      return { ...state, search: { hits: [], leftOut: "", latest: -1, waiting: false, running: false } };
    case "searchSent":
      return { ...state, search: { ...search, latest: action.call, waiting: false, running: true } };
    case "hitsArrived":
      if (action.call !== search.latest) return state;
      return { ...state, search: { ...search, hits: action.found.items, leftOut: action.found.leftOut, running: false } };
    case "searchFailed":
      if (action.call !== search.latest) return state;
      return withFailure({ ...state, search: { ...search, running: false } }, action.reason, "Suche fehlgeschlagen");
    default:
      return state;
  }
}

export function kbReducer(state: KbState, action: KbAction): KbState {
  switch (action.type) {
    // The error and the refusal stay on screen until the next load starts.
    case "loadStarted":
      return {
        ...state,
        load: { id: action.id, progressive: state.units.length === 0, loaded: 0 },
        error: undefined,
        signInNeeded: undefined,
      };
    case "listed":
      return listed(state, action.id, action.listing);
    case "queryTyped":
      return { ...state, query: action.query };
    case "modeChosen":
      return { ...state, mode: action.mode };
    case "tagChosen":
      return { ...state, selectedTag: action.tag };
    // A tag on a card narrows the list to it, which only the text mode does.
    case "cardTagChosen":
      return { ...state, selectedTag: action.tag, mode: "text" };
    case "deleteAsked":
      return { ...state, confirming: action.id };
    case "deleteCancelled":
      return { ...state, confirming: undefined };
    case "unitDeleted":
      return {
        ...state,
        units: unitsWithout(state.units, action.id),
        search: { ...state.search, hits: hitsWithout(state.search.hits, action.id) },
        confirming: undefined,
      };
    case "editingChanged": {
      if (state.editing.has(action.id) === action.editing) return state;
      const editing = new Set(state.editing);
      if (action.editing) editing.add(action.id);
      else editing.delete(action.id);
      return { ...state, editing };
    }
    case "unitEdited":
      return {
        ...state,
        units: unitsWithEdit(state.units, action.id, action.stored),
        search: { ...state.search, hits: hitsWithEdit(state.search.hits, action.id, action.stored) },
      };
    case "failed":
      return withFailure(state, action.reason, action.fallback);
    case "exportStarted":
      return { ...state, exported: undefined };
    case "exported":
      return { ...state, exported: action.saved };
    default:
      return searched(state, action);
  }
}

/** A search waits for its pause or for its answer. */
export const isSearching = (state: KbState) => state.search.waiting || state.search.running;

// The search by meaning: one call per pause in typing, and only the latest
// call's answer counts.
import { useEffect, useRef, useState, type Dispatch, type SetStateAction } from "react";
import { searchUnits, type SearchHit } from "@client/backend";
import { failureMessage } from "@ui/components/failure-message";
import type { SearchMode } from "./ModeSwitch";

const SEARCH_PAUSE_MS = 350;
const SEARCH_LIMIT = 30;

export interface SemanticSearch {
  /** The last applied answer, in the order the backend returned. */
  hits: readonly SearchHit[];
  /** The notice on hits of that answer left out as unreadable, or "". */
  leftOut: string;
  /** A search waits for its pause, or its call is still running. */
  searching: boolean;
  /** For edits and deletions, which change the hits without a search. */
  setHits: Dispatch<SetStateAction<readonly SearchHit[]>>;
}

interface Calls {
  /** Number of the latest started call; an answer from any other is superseded. */
  latest: number;
  /** The latest call has not answered yet. */
  running: boolean;
  /** A pause is being waited out. */
  waiting: boolean;
}

// Calls that have started are never cancelled, and answers may come back in any
// order. Only the answer (or failure) of the most recently started call is
// applied: a slow answer to "ab" arriving after the answer to "abc" is dropped,
// so the hits always belong to the newest query sent. Emptying the field
// supersedes a running call as well, since it empties the hits itself. While
// calls overlap, "searching" stays set until the latest one has answered and no
// pause is waiting.
//
// `showError` must keep its identity (a state setter does).
export function useSemanticSearch(
  query: string,
  mode: SearchMode,
  showError: (message: string) => void,
): SemanticSearch {
  const [hits, setHits] = useState<readonly SearchHit[]>([]);
  const [leftOut, setLeftOut] = useState("");
  const [searching, setSearching] = useState(false);
  const calls = useRef<Calls>({ latest: 0, running: false, waiting: false });

  // Typing in mode "text" leaves this undefined, so it starts nothing here.
  const semanticQuery = mode === "semantic" ? query : undefined;

  useEffect(() => {
    const state = calls.current;
    if (semanticQuery === undefined) {
      // The waiting search was cancelled by the cleanup; a running one still ends.
      setSearching(state.running);
      return;
    }
    const trimmed = semanticQuery.trim();
    if (trimmed === "") {
      state.latest += 1;
      state.running = false;
      setHits([]);
      setLeftOut("");
      setSearching(false);
      return;
    }
    setSearching(true);
    state.waiting = true;
    const timer = setTimeout(() => {
      state.waiting = false;
      const call = ++state.latest;
      state.running = true;
      searchUnits(trimmed, SEARCH_LIMIT)
        .then(
          (found) => {
            if (call !== state.latest) return;
            setHits(found.items);
            setLeftOut(found.leftOut);
          },
          (reason: unknown) => {
            if (call === state.latest) showError(failureMessage(reason, "Suche fehlgeschlagen"));
          },
        )
        .finally(() => {
          if (call !== state.latest) return;
          state.running = false;
          if (!state.waiting) setSearching(false);
        });
    }, SEARCH_PAUSE_MS);
    return () => {
      clearTimeout(timer);
      state.waiting = false;
    };
  }, [semanticQuery, showError]);

  // Whatever arrives after the view is gone is dropped.
  useEffect(() => {
    const state = calls.current;
    return () => {
      state.latest += 1;
    };
  }, []);

  return { hits, leftOut, searching, setHits };
}

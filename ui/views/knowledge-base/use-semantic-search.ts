// The search by meaning: one call per pause in typing. Calls that have started are
// never cancelled and may answer in any order; each is numbered, and the reducer
// applies only the answer of the latest one, so the hits always belong to the
// newest query sent. Emptying the field supersedes a running call as well.
import { useEffect, useRef, type Dispatch } from "react";
import { searchUnits } from "@client/backend";
import type { KbAction } from "./kb-state";
import type { SearchMode } from "./ModeSwitch";

const SEARCH_PAUSE_MS = 350;
const SEARCH_LIMIT = 30;

export function useSemanticSearch(query: string, mode: SearchMode, dispatch: Dispatch<KbAction>): void {
  const calls = useRef(0);

  // Typing in mode "text" leaves this undefined, so it starts nothing here.
  const semanticQuery = mode === "semantic" ? query : undefined;

  useEffect(() => {
    if (semanticQuery === undefined) return;
    const trimmed = semanticQuery.trim();
    if (trimmed === "") {
      dispatch({ type: "searchCleared" });
      return;
    }
    dispatch({ type: "searchWaiting" });
    const timer = setTimeout(() => {
      const call = ++calls.current;
      dispatch({ type: "searchSent", call });
      searchUnits(trimmed, SEARCH_LIMIT).then(
        (found) => dispatch({ type: "hitsArrived", call, found }),
        (reason: unknown) => dispatch({ type: "searchFailed", call, reason }),
      );
    }, SEARCH_PAUSE_MS);
    // A change of query or mode cancels the search waiting for its pause; one whose
    // call has started runs to its end.
    return () => {
      clearTimeout(timer);
      dispatch({ type: "searchCancelled" });
    };
  }, [semanticQuery, dispatch]);
}

// The view's loads: every unit, page by page, as the client core lists them. A new
// load stops the one before it, and leaving the view stops the running one.
import { useCallback, useEffect, useRef, type Dispatch } from "react";
import { listAllUnits, type ListingRun, type UnitChanges } from "@client/backend";
import type { KbAction } from "./kb-state";

export interface UnitLoads {
  /** Loads the list anew ("Aktualisieren"). */
  reload: () => void;
  /** Tells the running load of a deletion or an edit, so that its pages do not undo it. */
  unitDeleted: (id: string) => void;
  unitEdited: (id: string, stored: UnitChanges) => void;
}

export function useUnitListing(dispatch: Dispatch<KbAction>): UnitLoads {
  const running = useRef<ListingRun>(undefined);
  const loads = useRef(0);

  const reload = useCallback(() => {
    running.current?.stop();
    const id = ++loads.current;
    dispatch({ type: "loadStarted", id });
    running.current = listAllUnits((listing) => dispatch({ type: "listed", id, listing }));
  }, [dispatch]);

  useEffect(() => {
    reload();
    return () => running.current?.stop();
  }, [reload]);

  const unitDeleted = useCallback((id: string) => running.current?.unitDeleted(id), []);
  const unitEdited = useCallback((id: string, stored: UnitChanges) => running.current?.unitEdited(id, stored), []);
  return { reload, unitDeleted, unitEdited };
}

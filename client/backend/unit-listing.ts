// Every unit the backend holds: the list call page by page from offset 0 until a
// page comes back short. The protocol has no count, so that short page is the only
// sign of the end, and what is loaded before it must stay true while pages arrive:
// - each unit is held once, by id: a commit made meanwhile (the newest are listed
//   first) pushes units already held into the next page;
// - a unit deleted meanwhile is not taken in again, and the units behind it move up
//   by one; the page in flight may or may not have seen that, so it is read once
//   more from as many places earlier;
// - an edit made meanwhile replaces what a later page brings of that unit;
// - a backend that ignores `offset` answers each page with the first one again: a
//   full page that brings no unit not held already stops the listing.
import { asClientFailure, type ClientFailure } from "@client/failure";
import { leftOutNotice } from "./check-record";
import { listUnits } from "./operations";
import type { KnowledgeUnit, UnitChanges, UnitPage } from "./records";

/** Units asked for per page. */
export const UNIT_PAGE_SIZE = 500;

export type ListingState =
  /** Pages are still arriving. */
  | "loading"
  /** A page came back short: every unit is loaded. */
  | "complete"
  /** A page failed: the units before it are loaded, all after it are missing. */
  | "failed"
  /** The backend answered a page with units already loaded: it ignores `offset`. */
  | "repeated";

export interface UnitListing {
  /** In the backend's order, each id once. */
  readonly units: readonly KnowledgeUnit[];
  /** The notice on entries left out as unreadable, "" when none was. */
  readonly leftOut: string;
  readonly state: ListingState;
  /** Why the listing stopped short, when it failed. */
  readonly failure?: ClientFailure;
}

export interface ListingRun {
  /** The last listing handed on, once no more pages are asked for. */
  readonly finished: Promise<UnitListing>;
  /** The user deleted this unit: it is not taken in again. */
  unitDeleted(id: string): void;
  /** The user's edit of this unit, as stored: it outlives what a later page brings. */
  unitEdited(id: string, stored: UnitChanges): void;
  /** No further page is asked for, and nothing more is handed on. */
  stop(): void;
}

/** Lists every unit, handing on the listing after each page and once more at its end. */
export function listAllUnits(onListing: (listing: UnitListing) => void, pageSize = UNIT_PAGE_SIZE): ListingRun {
  const units: KnowledgeUnit[] = [];
  const held = new Map<string, number>();
  const deleted = new Set<string>();
  const edits = new Map<string, UnitChanges>();
  let unreadable = 0;
  let firstFault = "";
  // Deletions since the page in flight was asked for.
  let deletedInFlight = 0;
  let stopped = false;
  let last: UnitListing = { units: [], leftOut: "", state: "loading" };

  const handOn = (state: ListingState, failure?: ClientFailure): UnitListing => {
    last = { units: [...units], leftOut: leftOutNotice(unreadable, firstFault), state, failure };
    onListing(last);
    return last;
  };

  const reindexFrom = (from: number) => {
    for (let i = from; i < units.length; i++) held.set(units[i].id, i);
  };

  // The units of a page not held yet, each in its place: before the first unit held
  // already that follows it in the page (a page read again), else at the end.
  // Answers how many it took in.
  const takeIn = (page: UnitPage, countUnreadable: boolean): number => {
    let waiting: KnowledgeUnit[] = [];
    const taken = new Set<string>();
    for (const unit of page.items) {
      const at = held.get(unit.id);
      if (at !== undefined) {
        if (waiting.length > 0) {
          units.splice(at, 0, ...waiting);
          reindexFrom(at);
          waiting = [];
        }
        continue;
      }
      if (deleted.has(unit.id) || taken.has(unit.id)) continue;
      const edit = edits.get(unit.id);
      waiting.push(edit ? { ...unit, ...edit } : unit);
      taken.add(unit.id);
    }
    const end = units.length;
    units.push(...waiting);
    reindexFrom(end);
    if (countUnreadable) {
      unreadable += page.listed - page.items.length;
      if (firstFault === "") firstFault = page.firstFault;
    }
    return taken.size;
  };

  const run = async (): Promise<UnitListing> => {
    let offset = 0;
    let rereading = false;
    // Full pages in a row that held no readable unit at all.
    let emptyPages = 0;
    for (;;) {
      deletedInFlight = 0;
      let page: UnitPage;
      try {
        page = await listUnits(pageSize, offset);
      } catch (reason) {
        return stopped ? last : handOn("failed", asClientFailure(reason));
      }
      if (stopped) return last;
      // A page read again counted its unreadable entries the first time.
      const taken = takeIn(page, !rereading);
      if (deletedInFlight > 0) {
        offset = Math.max(0, offset - deletedInFlight);
        rereading = true;
        handOn("loading");
        continue;
      }
      if (page.listed < pageSize) return handOn("complete");
      emptyPages = page.items.length === 0 ? emptyPages + 1 : 0;
      if (!rereading && taken === 0 && (page.items.length > 0 || emptyPages > 1)) return handOn("repeated");
      rereading = false;
      offset += page.listed;
      handOn("loading");
    }
  };

  const finished = run();
  return {
    finished,
    unitDeleted(id) {
      deleted.add(id);
      deletedInFlight++;
      const at = held.get(id);
      if (at === undefined) return;
      units.splice(at, 1);
      held.delete(id);
      reindexFrom(at);
    },
    unitEdited(id, stored) {
      const at = held.get(id);
      if (at !== undefined) units[at] = { ...units[at], ...stored };
      else edits.set(id, { ...edits.get(id), ...stored });
    },
    stop() {
      stopped = true;
    },
  };
}

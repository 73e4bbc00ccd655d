// Where the views and the sidebar find the session's ingest queue (IngestProvider).
import { createContext, useContext, useSyncExternalStore } from "react";
import type { IngestState, IngestStore } from "./ingest-store";

export const IngestContext = createContext<IngestStore | undefined>(undefined);

export function useIngestStore(): IngestStore {
  const store = useContext(IngestContext);
  if (store === undefined) throw new Error("useIngestStore needs an IngestProvider above it");
  return store;
}

/**
 * A value worked out from the queue's state; the component draws anew only when that
 * value changes, so work in the queue does not disturb a view that shows none of it.
 */
export function useIngest<T>(select: (state: IngestState) => T): T {
  const store = useIngestStore();
  return useSyncExternalStore(
    store.subscribe,
    () => select(store.snapshot()),
    () => select(DRAWN_QUEUE),
  );
}

// The queue as the page build draws the layout into the page: empty. The drawn layout
// is taken over with it, and then shows the queue as it is.
const DRAWN_QUEUE: IngestState = { items: [], draftsNotice: "" };

import { useEffect, useState, type ReactNode } from "react";
import { useAnnounce } from "@ui/components/announce-context";
import { IngestContext } from "./ingest-context";
import { IngestStore, type IngestStoreOptions } from "./ingest-store";

interface IngestProviderProps {
  children: ReactNode;
  /** For tests: the store's clock, counter and delays. */
  options?: IngestStoreOptions;
}

// Holds the ingest queue for as long as the signed-in layout stands: views come and
// go, the queue and its uploads and commits stay.
export function IngestProvider({ children, options }: IngestProviderProps) {
  const [store] = useState(() => new IngestStore(options));
  const announce = useAnnounce();
  store.setAnnounce(announce);

  useEffect(() => {
    store.start();
    return () => store.dispose();
  }, [store]);

  return <IngestContext.Provider value={store}>{children}</IngestContext.Provider>;
}

import { useEffect, useState, type ReactNode } from "react";
import { useAnnounce } from "@ui/components/announce-context";
import { HostFileReceiver } from "./HostFileReceiver";
import { IngestContext } from "./ingest-context";
import { IngestStore, type IngestStoreOptions } from "./ingest-store";

interface IngestProviderProps {
  children: ReactNode;
  /** For tests: the store's clock, counter and delays. */
  options?: IngestStoreOptions;
}

// Holds the ingest queue for as long as the signed-in layout stands: views come and
// go, the queue and its uploads and commits stay, and so does the taking of files the
// host hands over (files brought back after a restart arrive in any view).
export function IngestProvider({ children, options }: IngestProviderProps) {
  const [store] = useState(() => new IngestStore(options));
  const announce = useAnnounce();
  store.setAnnounce(announce);

  useEffect(() => {
    store.start();
    return () => store.dispose();
  }, [store]);

  return (
    <IngestContext.Provider value={store}>
      {children}
      <HostFileReceiver onFiles={(files, handed) => store.receiveFiles(files, handed)} />
    </IngestContext.Provider>
  );
}

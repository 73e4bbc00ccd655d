// Keeps the ingest view's uncommitted previews in the host's drafts file for the
// signed-in backend and account: restored once when the view opens, stored after
// every change that touches them.
import { useEffect, useRef, useState } from "react";
import { loadDrafts, saveDrafts, type DraftsOwner } from "@client/host/services/drafts";
import { backendBaseUrl, loadSettings } from "@client/settings";
import { nextIngestNumber } from "./ingest-counter";
import { ingestItemId, type IngestItem } from "./ingest-item";
import { draftsOf, restoredItems } from "./review-drafts";

export function useReviewDrafts(items: readonly IngestItem[], restore: (restored: IngestItem[]) => void): void {
  const owner = useRef<DraftsOwner | undefined>(undefined);
  // The drafts as last stored, as text: a change that leaves them alone (a progress
  // label) stores nothing.
  const stored = useRef("");
  const [loaded, setLoaded] = useState(false);

  useEffect(() => {
    let alive = true;
    void (async () => {
      try {
        const settings = await loadSettings();
        const signIn = { backend: backendBaseUrl(settings), account: settings.email };
        const restored = restoredItems(await loadDrafts(signIn), () => ingestItemId(nextIngestNumber(), Date.now()));
        if (!alive) return;
        owner.current = signIn;
        stored.current = JSON.stringify(draftsOf(restored));
        if (restored.length > 0) restore(restored);
      } catch {
        // Without the host's drafts the view works as before, only without keeping them.
      }
      if (alive) setLoaded(true);
    })();
    return () => {
      alive = false;
    };
    // Once per visit of the view.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!loaded || owner.current === undefined) return;
    const drafts = draftsOf(items);
    const text = JSON.stringify(drafts);
    if (text === stored.current) return;
    stored.current = text;
    saveDrafts(owner.current, drafts).catch(() => {});
  }, [items, loaded]);
}

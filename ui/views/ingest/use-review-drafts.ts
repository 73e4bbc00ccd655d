// Keeps the ingest view's uncommitted previews in the host's drafts file for the
// signed-in backend and account: restored once when the view opens, stored after
// every change that touches them.
import { useEffect, useRef, useState } from "react";
import { insideDesktopHost } from "@client/host/bridge";
import { loadDrafts, saveDrafts, type DraftsOwner } from "@client/host/services/drafts";
import { backendBaseUrl, loadSettings } from "@client/settings";
import { failureMessage } from "@ui/components/failure-message";
import { nextIngestNumber } from "./ingest-counter";
import { ingestItemId, type IngestItem } from "./ingest-item";
import { draftsOf, draftsUnreadText, draftsUnsavedText, restoredItems } from "./review-drafts";

const UNKNOWN_REASON = "unbekannter Fehler";

/** Hands back the notice on drafts that cannot be read or stored, else "". */
export function useReviewDrafts(items: readonly IngestItem[], restore: (restored: IngestItem[]) => void): string {
  const owner = useRef<DraftsOwner | undefined>(undefined);
  // The drafts as last stored, as text: a change that leaves them alone (a progress
  // label) stores nothing.
  const stored = useRef("");
  // Only the latest save speaks for the file: an earlier one may settle after it.
  const saves = useRef(0);
  const [loaded, setLoaded] = useState(false);
  const [notice, setNotice] = useState("");

  useEffect(() => {
    // Outside the desktop host there is nowhere to keep drafts, as there is nowhere
    // to keep the settings: the view works as before, and nothing is missing.
    if (!insideDesktopHost()) return;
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
      } catch (reason) {
        // The view works on without keeping anything: storing now could overwrite
        // drafts that are only unreadable.
        if (alive) setNotice(draftsUnreadText(failureMessage(reason, UNKNOWN_REASON)));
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
    const save = ++saves.current;
    saveDrafts(owner.current, drafts).then(
      () => {
        if (save === saves.current) setNotice("");
      },
      (reason: unknown) => {
        if (save === saves.current) setNotice(draftsUnsavedText(failureMessage(reason, UNKNOWN_REASON)));
      },
    );
  }, [items, loaded]);

  return notice;
}

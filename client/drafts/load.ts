// Reading every draft of a sign-in, page by page: the host hands them out in pieces
// far below what one message over the bridge may hold.
import * as v from "valibot";
import { ClientFailure } from "@client/failure";
import { loadDraftsPage, type DraftsOwner } from "@client/host/services/drafts";

export interface StoredDraft {
  id: string;
  draft: unknown;
}

const draftsPage = v.object({
  drafts: v.array(v.object({ id: v.string(), draft: v.unknown() })),
  next: v.nullable(v.string()),
});

export const UNREADABLE_DRAFTS_ANSWER = "Die Anwendung hat die gesicherten Prüfungen in unerwarteter Form geliefert.";

export async function loadReviewDrafts(owner: DraftsOwner): Promise<StoredDraft[]> {
  const all = new Map<string, StoredDraft>();
  let after: string | null = null;
  for (;;) {
    const answer: unknown = await loadDraftsPage(owner, after);
    const page = v.safeParse(draftsPage, answer);
    if (!page.success) throw new ClientFailure("host", UNREADABLE_DRAFTS_ANSWER);
    for (const draft of page.output.drafts) if (!all.has(draft.id)) all.set(draft.id, draft);
    const next: string | null = page.output.next;
    // Pages go forward in id order; one that does not would never end.
    if (next === null || (after !== null && next <= after)) return [...all.values()];
    after = next;
  }
}

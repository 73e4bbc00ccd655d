// Page-side interface of the host's review drafts file: what the ingest view keeps of
// uncommitted previews, per backend address and account, one draft per item.
import { invokeHost } from "../bridge";

export interface DraftsOwner {
  /** The backend's base address. */
  backend: string;
  /** The signed-in account. */
  account: string;
}

/** One item's draft stored anew, or removed when `draft` is null. */
export interface DraftChange {
  id: string;
  draft: unknown;
}

/** One page of the owner's drafts, in id order; its `next` asks for the next page. */
export async function loadDraftsPage(owner: DraftsOwner, after: string | null): Promise<unknown> {
  return invokeHost("load_drafts", { ...owner, after });
}

/** Answers once the host has written the changes. */
export async function saveDraftChanges(owner: DraftsOwner, changes: DraftChange[]): Promise<void> {
  await invokeHost("save_drafts", { ...owner, changes });
}

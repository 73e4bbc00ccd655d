// Page-side interface of the host's review drafts file: what the ingest view keeps of
// uncommitted previews, per backend address and account.
import { invokeHost } from "../bridge";

export interface DraftsOwner {
  /** The backend's base address. */
  backend: string;
  /** The signed-in account. */
  account: string;
}

export async function loadDrafts(owner: DraftsOwner): Promise<unknown> {
  return invokeHost("load_drafts", { ...owner });
}

/** Stores the drafts of the owner; an empty list removes them. */
export async function saveDrafts(owner: DraftsOwner, drafts: unknown[]): Promise<void> {
  await invokeHost("save_drafts", { ...owner, drafts });
}

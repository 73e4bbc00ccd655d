// The review drafts as the views reach them: loaded once per sign-in, saved item by
// item; the host keeps them in a private file (client/host/services/drafts).
export { loadReviewDrafts, UNREADABLE_DRAFTS_ANSWER, type StoredDraft } from "./load";
export { currentDraftsOwner, keepsDrafts } from "./owner";
export { DraftSaver, type DraftSaverOptions } from "./saver";
export type { DraftChange, DraftsOwner } from "@client/host/services/drafts";

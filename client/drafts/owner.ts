import { backendBaseUrl, loadSettings } from "@client/settings";
import { insideDesktopHost } from "@client/host/bridge";
import type { DraftsOwner } from "@client/host/services/drafts";

// Outside the desktop host there is nowhere to keep drafts, as there is nowhere to
// keep the settings.
export function keepsDrafts(): boolean {
  return insideDesktopHost();
}

/** The sign-in that drafts made now belong to: the backend's address and the account. */
export async function currentDraftsOwner(): Promise<DraftsOwner> {
  const settings = await loadSettings();
  return { backend: backendBaseUrl(settings), account: settings.email };
}

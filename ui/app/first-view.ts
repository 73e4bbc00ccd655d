import { defaultSettings, type ConnectionSettings } from "@client/settings";
import { gateFor, type SettingsOutcome } from "./sign-in-gate";

// The view drawn into index.html when the page is built: the login view of a user
// who has stored nothing yet. The page takes it over in place when the stored
// settings turn out to show just that, and draws anew otherwise.
export const FIRST_VIEW: { settings: ConnectionSettings } = { settings: defaultSettings() };

// The drawn view stands only for settings that lead to the login view and fill its
// fields as the drawn one is filled: the mode, its port and the e-mail.
export function showsFirstView(outcome: SettingsOutcome): boolean {
  if (gateFor(outcome).state !== "signed-out" || !("settings" in outcome)) return false;
  const drawn = FIRST_VIEW.settings;
  const stored = outcome.settings;
  return (
    stored.email === drawn.email &&
    stored.mode === drawn.mode &&
    stored.localDirectPort === drawn.localDirectPort &&
    stored.localTunnelPort === drawn.localTunnelPort
  );
}

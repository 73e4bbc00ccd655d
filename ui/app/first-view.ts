// The first views drawn into index.html when the page is built: the login view of a
// user who has stored nothing yet, and the layout of a signed-in user with the
// overview still waiting for its figures (in a template, its e-mail a stand-in). The
// host tells the page what it knows of the stored settings before the page is parsed
// (src/app/first_view_hint.cpp); a script in the page fills the view those lead to
// with them before the first paint (first-view-fill.ts), and the page's script takes
// that view over in place when the settings it reads show just that.
import { defaultSettings, settingsFromStore, type ConnectionSettings } from "@client/settings";
import { gateFor, isSignedIn, type SettingsOutcome } from "./sign-in-gate";

/** What the host knows of the stored settings when it loads the page. */
export interface StartFacts {
  /** The members of studio.json's connection record that the first views show. */
  connection: unknown;
  /** Whether the credential store holds a token; null when that was not known in time. */
  tokenStored: boolean | null;
}

declare global {
  interface Window {
    __ORVALEN_START__?: StartFacts;
  }
}

export function startFacts(): StartFacts | undefined {
  return typeof window === "undefined" ? undefined : window.__ORVALEN_START__;
}

/** The e-mail the layout is drawn with at build time; the fill puts the stored one in. */
export const DRAWN_EMAIL = "\uE000@\uE001";

/** The template that holds the drawn layout until a signed-in start puts it in place. */
export const LAYOUT_TEMPLATE_ID = "drawn-layout";

/** The settings the login view is drawn with at build time. */
export const DRAWN_LOGIN: { settings: ConnectionSettings } = { settings: defaultSettings() };

export type DrawnStart =
  | { view: "login"; settings: ConnectionSettings }
  | { view: "layout"; email: string }
  // Not known in time: nothing is shown until the script has drawn what the settings decide.
  | { view: "none" };

// A token the host reports is never handed over; this stands in for it in the gate.
const STORED = "stored";

/** The first view that what the host knows leads to; outside the host nothing is stored. */
export function drawnStart(facts: StartFacts | undefined): DrawnStart {
  if (!facts) return { view: "login", settings: defaultSettings() };
  if (facts.tokenStored === null) return { view: "none" };
  const settings = settingsFromStore(facts.connection, facts.tokenStored ? STORED : undefined);
  return isSignedIn(settings) ? { view: "layout", email: settings.email } : { view: "login", settings };
}

// Whether the view drawn for the start is what the settings read by the script show:
// then the script takes it over in place, else it draws anew.
export function showsDrawnView(drawn: DrawnStart, outcome: SettingsOutcome): boolean {
  const gate = gateFor(outcome);
  switch (drawn.view) {
    case "layout":
      return gate.state === "signed-in" && gate.email === drawn.email;
    case "login": {
      if (gate.state !== "signed-out" || !gate.settings) return false;
      const [shown, filled] = [gate.settings, drawn.settings];
      return (
        shown.mode === filled.mode &&
        shown.email === filled.email &&
        shown.localDirectPort === filled.localDirectPort &&
        shown.localTunnelPort === filled.localTunnelPort
      );
    }
    case "none":
      return false;
  }
}

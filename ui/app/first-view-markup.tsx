// Built for Node when the page is built, never shipped: the markup of the first views,
// so that the window can draw them before the page's script has run.
import { StrictMode } from "react";
import { renderToString } from "react-dom/server";
import { defaultSettings } from "@client/settings";
import { AppRoot } from "./AppRoot";
import { DRAWN_EMAIL, DRAWN_LOGIN } from "./first-view";

export { LAYOUT_TEMPLATE_ID } from "./first-view";

const drawn = (initial: Parameters<typeof AppRoot>[0]["initial"]) =>
  renderToString(
    <StrictMode>
      <AppRoot initial={initial} />
    </StrictMode>,
  );

export function loginMarkup(): string {
  return drawn(DRAWN_LOGIN);
}

// Signed in with the stand-in e-mail: the token only opens the gate and shows nowhere.
export function layoutMarkup(): string {
  return drawn({ settings: { ...defaultSettings(), email: DRAWN_EMAIL, token: "drawn" } });
}

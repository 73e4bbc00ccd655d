// Built for Node when the page is built, never shipped: the markup of the first view,
// so that the window can draw it before the page's script has run.
import { StrictMode } from "react";
import { renderToString } from "react-dom/server";
import { AppRoot } from "./AppRoot";
import { FIRST_VIEW } from "./first-view";

export function firstViewMarkup(): string {
  return renderToString(
    <StrictMode>
      <AppRoot initial={FIRST_VIEW} />
    </StrictMode>,
  );
}

import "@ui/theme/global.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "@ui/app/AppRoot";
import { loadSettings } from "@client/settings";
import { keepDroppedFilesInPage } from "@ui/app/keep-dropped-files-in-page";
import { settleSettings } from "@ui/app/sign-in-gate";

keepDroppedFilesInPage(window);

// The first render waits for the stored settings: until they are there the gate has
// nothing to show, and rendering the view they decide first spares the web view an
// empty first frame, which the bridge's answers would otherwise wait behind.
const container = document.getElementById("root");
if (container) {
  void settleSettings(loadSettings()).then((initial) => {
    createRoot(container).render(
      <StrictMode>
        <AppRoot initial={initial} />
      </StrictMode>,
    );
  });
}

import "@ui/theme/global.css";
import { StrictMode } from "react";
import { createRoot, hydrateRoot } from "react-dom/client";
import { AppRoot } from "@ui/app/AppRoot";
import { loadSettings } from "@client/settings";
import { showsFirstView } from "@ui/app/first-view";
import { keepDroppedFilesInPage } from "@ui/app/keep-dropped-files-in-page";
import { settleSettings } from "@ui/app/sign-in-gate";

keepDroppedFilesInPage(window);

// The first render waits for the stored settings: they decide the view. When they
// show the login view that the build drew into the page, the page takes that over
// in place; otherwise it draws the view they decide instead. Either way the host's
// hint that a signed-in user starts (which hides the drawn login view) is spent.
const container = document.getElementById("root");
if (container) {
  void settleSettings(loadSettings()).then((initial) => {
    // Once the first render is committed, the page's own code answers for the view,
    // failures included (see index.html), and what it shows can be used.
    const shown = () => (container.dataset.running = "");
    const app = (
      <StrictMode>
        <AppRoot initial={initial} onShown={shown} />
      </StrictMode>
    );
    if (container.hasChildNodes() && showsFirstView(initial)) {
      hydrateRoot(container, app);
    } else {
      container.replaceChildren();
      createRoot(container).render(app);
    }
    delete document.documentElement.dataset.start;
  });
}

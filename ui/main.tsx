import "@ui/theme/global.css";
import { StrictMode } from "react";
import { createRoot, hydrateRoot } from "react-dom/client";
import { AppRoot } from "@ui/app/AppRoot";
import { loadSettings } from "@client/settings";
import { drawnStart, showsDrawnView, startFacts } from "@ui/app/first-view";
import { beginFirstView } from "@ui/app/first-view-calls";
import { keepDroppedFilesInPage } from "@ui/app/keep-dropped-files-in-page";
import { settleSettings } from "@ui/app/sign-in-gate";

keepDroppedFilesInPage(window);

// The page drew the first view that what the host knows of the stored settings leads
// to (first-view-fill.ts, before this script). The first render waits for the
// settings themselves: they decide the view. When they show just what was drawn, the
// page takes the drawn view over in place; otherwise it draws the view they decide
// instead. Either way the hint that hides the drawn views until then is spent.
const container = document.getElementById("root");
if (container) {
  const drawn = drawnStart(startFacts());
  const reading = settleSettings(loadSettings());
  beginFirstView(drawn);
  void reading.then((initial) => {
    // Once the first render is committed, the page's own code answers for the view,
    // failures included (see index.html), and what it shows can be used.
    const shown = () => (container.dataset.running = "");
    const app = (
      <StrictMode>
        <AppRoot initial={initial} onShown={shown} />
      </StrictMode>
    );
    if (container.dataset.drawn === drawn.view && showsDrawnView(drawn, initial)) {
      hydrateRoot(container, app);
    } else {
      container.replaceChildren();
      createRoot(container).render(app);
    }
    delete document.documentElement.dataset.start;
  });
}

import "@ui/theme/global.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "@ui/app/AppRoot";
import { loadSettings } from "@client/settings";
import { keepDroppedFilesInPage } from "@ui/app/keep-dropped-files-in-page";

keepDroppedFilesInPage(window);

// Read before the first render rather than in an effect after the first frame: the
// first view cannot paint without them. A failure is shown by the gate.
const settings = loadSettings();
settings.catch(() => {});

const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <StrictMode>
      <AppRoot settings={settings} />
    </StrictMode>,
  );
}

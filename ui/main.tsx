import "@ui/theme/global.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "@ui/app/AppRoot";
import { keepDroppedFilesInPage } from "@ui/app/keep-dropped-files-in-page";

keepDroppedFilesInPage(window);

const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}

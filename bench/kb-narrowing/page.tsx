// The knowledge base view alone, fed by the benchmark's server, with a hook that
// types one key into the search field and times its re-render.
import "../../ui/theme/global.css";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { installFakeHost } from "../../client/settings/test-host";
import { KnowledgeBaseView } from "../../ui/views/knowledge-base/KnowledgeBaseView";

declare global {
  interface Window {
    kbBench: { typeKey(value: string): number; shownCards(): number };
  }
}

// The page and the list come from the same server, so the backend port is the page's.
installFakeHost({ connection: { localDirectPort: Number(location.port) }, credential: "bench" });
createRoot(document.getElementById("root")!).render(<KnowledgeBaseView />);

const valueSetter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;

window.kbBench = {
  // From the input event to the committed list with its layout done: flushSync
  // makes React render inside the call, and reading offsetHeight forces layout.
  typeKey(value) {
    const field = document.querySelector<HTMLInputElement>("input[aria-label='Suche']")!;
    performance.mark("key-start");
    flushSync(() => {
      valueSetter.call(field, value);
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
    void document.body.offsetHeight;
    performance.mark("key-end");
    return performance.measure("keystroke", "key-start", "key-end").duration;
  },
  shownCards: () => document.querySelectorAll("article").length,
};

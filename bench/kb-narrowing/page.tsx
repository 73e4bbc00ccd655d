// The knowledge base view alone in a scrolling view like the application's, fed by
// the benchmark's server, which pages through as many units as the run asks for.
import "@ui/theme/global.css";
import { createRoot } from "react-dom/client";
import { installFakeHost } from "@client/test-support/fake-host";
import { KnowledgeBaseView } from "@ui/views/knowledge-base/KnowledgeBaseView";

// The page and the list come from the same server, so the backend port is the page's.
installFakeHost({ connection: { localDirectPort: Number(location.port) }, credential: "bench" });
createRoot(document.getElementById("root")!).render(
  <main style={{ boxSizing: "border-box", height: "100vh", overflow: "auto", padding: "40px 44px" }}>
    <KnowledgeBaseView />
  </main>,
);

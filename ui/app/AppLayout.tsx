import { lazy } from "react";
import type { ViewKey } from "@ui/components/navigation";
import { MainLayout } from "@ui/layout/MainLayout";
import { OverviewView } from "@ui/views/overview/OverviewView";

// The overview is the first view after sign-in and comes with the layout; the others
// are fetched when first opened (the layout waits for them in a Suspense boundary),
// so the start neither loads nor parses their code.
const AskView = lazy(() => import("@ui/views/ask/AskView").then((module) => ({ default: module.AskView })));
const ConnectionView = lazy(() =>
  import("@ui/views/connection/ConnectionView").then((module) => ({ default: module.ConnectionView })),
);
const IngestView = lazy(() => import("@ui/views/ingest/IngestView").then((module) => ({ default: module.IngestView })));
const KnowledgeBaseView = lazy(() =>
  import("@ui/views/knowledge-base/KnowledgeBaseView").then((module) => ({ default: module.KnowledgeBaseView })),
);

interface AppLayoutProps {
  /** The signed-in e-mail address, when the caller knows it already. */
  email?: string;
  /** Signs out; "Abmelden" is shown only when it is given. */
  onLogout?: () => void;
}

// The main layout with the application's five views.
export function AppLayout({ email, onLogout }: AppLayoutProps) {
  return <MainLayout renderView={currentView} email={email} onLogout={onLogout} />;
}

function currentView(viewKey: ViewKey, email: string, navigate: (key: ViewKey) => void) {
  switch (viewKey) {
    case "home":
      return <OverviewView email={email} onNavigate={navigate} />;
    case "ask":
      return <AskView />;
    case "video":
      return <IngestView />;
    case "kb":
      return <KnowledgeBaseView />;
    default:
      return <ConnectionView />;
  }
}

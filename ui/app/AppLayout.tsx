import type { ViewKey } from "@ui/components/navigation";
import { MainLayout } from "@ui/layout/MainLayout";
import { AskView } from "@ui/views/ask/AskView";
import { ConnectionView } from "@ui/views/connection/ConnectionView";
import { IngestNavNote } from "@ui/views/ingest/IngestNavNote";
import { IngestProvider } from "@ui/views/ingest/IngestProvider";
import { IngestView } from "@ui/views/ingest/IngestView";
import { KnowledgeBaseView } from "@ui/views/knowledge-base/KnowledgeBaseView";
import { OverviewView } from "@ui/views/overview/OverviewView";

interface AppLayoutProps {
  /** The signed-in e-mail address, when the caller knows it already. */
  email?: string;
  /** Signs out; "Abmelden" is shown only when it is given. */
  onLogout?: () => void;
}

const NAV_NOTES = { video: <IngestNavNote /> };

// The main layout with the application's five views. The ingest queue belongs to the
// layout, not to its view: its work goes on while another view is shown.
export function AppLayout({ email, onLogout }: AppLayoutProps) {
  return (
    <IngestProvider>
      <MainLayout renderView={currentView} email={email} onLogout={onLogout} navNotes={NAV_NOTES} />
    </IngestProvider>
  );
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

import { useEffect, useState } from "react";
import { ConversationKeeper } from "@client/conversation";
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

// The main layout with the application's five views. What outlives a view is kept
// here, for the sign-in: the ingest queue, whose uploads and commits go on while
// another view is shown, and the conversations with an answer still arriving.
export function AppLayout({ email, onLogout }: AppLayoutProps) {
  const [conversations] = useState(() => new ConversationKeeper());
  useEffect(() => {
    void conversations.start();
  }, [conversations]);
  const renderView = (viewKey: ViewKey, shownEmail: string, navigate: (key: ViewKey) => void) =>
    currentView(viewKey, shownEmail, navigate, conversations, onLogout);
  return (
    <IngestProvider>
      <MainLayout renderView={renderView} email={email} onLogout={onLogout} navNotes={NAV_NOTES} />
    </IngestProvider>
  );
}

// A view whose backend refuses the token offers to sign in again: signing out
// leads to the login view.
function currentView(
  viewKey: ViewKey,
  email: string,
  navigate: (key: ViewKey) => void,
  conversations: ConversationKeeper,
  signInAgain?: () => void,
) {
  switch (viewKey) {
    case "home":
      return <OverviewView email={email} onNavigate={navigate} onSignInAgain={signInAgain} />;
    case "ask":
      return <AskView keeper={conversations} />;
    case "video":
      return <IngestView />;
    case "kb":
      return <KnowledgeBaseView onSignInAgain={signInAgain} onNavigate={navigate} />;
    default:
      return <ConnectionView />;
  }
}

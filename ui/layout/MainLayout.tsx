import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent, type ReactNode } from "react";
import { loadSettings } from "@client/settings";
import { focusDropped } from "@ui/components/use-focus-intent";
import { ViewErrorBoundary } from "@ui/components/ViewErrorBoundary";
import styles from "./MainLayout.module.css";
import type { ViewKey } from "@ui/components/navigation";
import { Sidebar } from "./Sidebar";
import { UpdateBanner } from "./UpdateBanner";

/** Creates the view of a key; the layout knows no view itself. */
export type ViewFactory = (viewKey: ViewKey, email: string, navigate: (key: ViewKey) => void) => ReactNode;

interface MainLayoutProps {
  renderView: ViewFactory;
  /** The signed-in e-mail address; when it is not given, the layout reads the settings. */
  email?: string;
  /** Signs out; "Abmelden" is shown only when it is given. */
  onLogout?: () => void;
  /** A line under a navigation item's label, by view (the ingest queue's counts). */
  navNotes?: Partial<Record<ViewKey, ReactNode>>;
}

// Each view is created when its key is chosen and destroyed when the key turns
// away, so no view keeps state across a change of view.
export function MainLayout({ renderView, email: given, onLogout, navNotes }: MainLayoutProps) {
  const [viewKey, setViewKey] = useState<ViewKey>("home");
  const [read, setRead] = useState("");
  const email = given ?? read;
  const main = useRef<HTMLElement>(null);
  const headingNext = useRef(false);

  // Signing in replaced the login form that had the focus, or a control inside the
  // last view chose the next view: the new view's heading takes the focus.
  useLayoutEffect(() => {
    if (focusDropped()) focusHeading(main.current);
  }, [viewKey]);

  // The folded menu closed over the item that had the focus, unless the new view
  // has given it a place of its own.
  useLayoutEffect(() => {
    if (!headingNext.current) return;
    headingNext.current = false;
    if (!main.current?.contains(document.activeElement)) focusHeading(main.current);
  });

  function chooseView(key: ViewKey, folded: boolean) {
    // The same view stays as it is: its heading is there already.
    if (key === viewKey) {
      if (folded) focusHeading(main.current);
      return;
    }
    headingNext.current = folded;
    setViewKey(key);
  }

  // The skip link moves the focus, not the address: the window shows one document.
  function skipToContent(event: MouseEvent) {
    event.preventDefault();
    focusHeading(main.current);
  }

  useEffect(() => {
    if (given !== undefined) return;
    let alive = true;
    loadSettings().then(
      (settings) => {
        if (alive) setRead(settings.email);
      },
      () => {}, // without settings the e-mail line stays away
    );
    return () => {
      alive = false;
    };
  }, [given]);

  return (
    <div className={styles.root}>
      <a className="skip-link" href="#main-content" onClick={skipToContent}>
        Zum Inhalt springen
      </a>
      <UpdateBanner />
      <div className={styles.row}>
        <Sidebar viewKey={viewKey} email={email} onChoose={chooseView} onLogout={onLogout} navNotes={navNotes} />
        <main ref={main} id="main-content" className={styles.main} tabIndex={-1}>
          <ViewErrorBoundary key={viewKey}>{renderView(viewKey, email, setViewKey)}</ViewErrorBoundary>
        </main>
      </div>
    </div>
  );
}

// The heading is focused by script only; without one the main region takes the focus.
function focusHeading(main: HTMLElement | null) {
  const heading = main?.querySelector<HTMLElement>("h1");
  if (heading) {
    heading.tabIndex = -1;
    heading.focus();
  } else main?.focus();
}

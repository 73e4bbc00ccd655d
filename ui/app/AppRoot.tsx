import { useEffect, useState } from "react";
import { loadSettings, saveSettings, type ConnectionSettings } from "@client/settings";
import { AppLayout } from "./AppLayout";
import styles from "./AppRoot.module.css";
import { failureMessage } from "@ui/components/failure-message";
import { LoginView } from "./LoginView";
import { isSignedIn, loadFailureText } from "./sign-in-gate";

type Gate =
  | { state: "loading" }
  | { state: "unreadable"; message: string }
  // The settings read at start, which the login view then need not read again.
  | { state: "signed-out"; settings?: ConnectionSettings }
  | { state: "signed-in" };

interface AppRootProps {
  /** The stored settings already being read; else the gate reads them itself. */
  settings?: Promise<ConnectionSettings>;
}

// The sign-in gate. The stored settings decide only at start; afterwards only a
// sign-in and a sign-out move the gate.
export function AppRoot({ settings }: AppRootProps) {
  const [gate, setGate] = useState<Gate>({ state: "loading" });

  useEffect(() => {
    let alive = true;
    (settings ?? loadSettings()).then(
      (settings) => {
        if (alive) setGate(isSignedIn(settings) ? { state: "signed-in" } : { state: "signed-out", settings });
      },
      (reason: unknown) => {
        if (alive) setGate({ state: "unreadable", message: loadFailureText(failureMessage(reason, "")) });
      },
    );
    return () => {
      alive = false;
    };
  }, [settings]);

  // The token goes, everything else stays, so the login view offers the e-mail again.
  // The user leaves even when storing fails: that is what was asked for.
  async function signOut() {
    try {
      const settings = await loadSettings();
      await saveSettings({ ...settings, token: "" });
    } catch {
      // nothing to show here; the login view meets the same store
    } finally {
      setGate({ state: "signed-out" });
    }
  }

  switch (gate.state) {
    case "loading":
      return null;
    case "unreadable":
      return (
        <div className={styles.failed}>
          <div className={styles.notice} role="alert">
            {gate.message}
          </div>
        </div>
      );
    case "signed-out":
      return <LoginView loaded={gate.settings} onLoggedIn={() => setGate({ state: "signed-in" })} />;
    case "signed-in":
      return <AppLayout onLogout={signOut} />;
  }
}

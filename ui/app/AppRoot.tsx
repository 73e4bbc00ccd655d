import { useEffect, useLayoutEffect, useState } from "react";
import { loadSettings } from "@client/settings";
import { Announcer } from "@ui/components/Announcer";
import { AppLayout } from "./AppLayout";
import styles from "./AppRoot.module.css";
import { LoginView } from "./LoginView";
import { gateFor, settleSettings, type Gate, type SettingsOutcome } from "./sign-in-gate";
import { useTokenRemoval, type TokenRemoval } from "./use-token-removal";

interface AppRootProps {
  /** The stored settings as read before the first render; else the gate reads them. */
  initial?: SettingsOutcome;
  /** Called once the first render is committed: the page answers for what it shows. */
  onShown?: () => void;
}

// The sign-in gate. The stored settings decide only at start; afterwards only a
// sign-in and a sign-out move the gate.
export function AppRoot({ initial, onShown }: AppRootProps) {
  const [gate, setGate] = useState<Gate>(() => (initial ? gateFor(initial) : { state: "loading" }));
  const removal = useTokenRemoval();

  // Once only: a view drawn into the page is taken over (hydrated) when this runs.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => onShown?.(), []);

  useEffect(() => {
    if (initial) return;
    let alive = true;
    void settleSettings(loadSettings()).then((outcome) => {
      if (alive) setGate(gateFor(outcome));
    });
    return () => {
      alive = false;
    };
  }, [initial]);

  // The token goes, everything else stays, so the login view offers the e-mail again.
  // The user leaves even when removing the token fails: that is what was asked for.
  // The login view then says that the token is still stored, while the removal
  // keeps trying.
  async function signOut() {
    await removal.remove();
    setGate({ state: "signed-out", signedOut: true });
  }

  return (
    <Announcer>
      {screenOf(gate, removal, (email) => setGate({ state: "signed-in", email }), () => void signOut())}
    </Announcer>
  );
}

function screenOf(gate: Gate, removal: TokenRemoval, signedIn: (email: string) => void, signOut: () => void) {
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
      return <LoginView loaded={gate.settings} onLoggedIn={signedIn} replacesFocus={gate.signedOut} removal={removal} />;
    case "signed-in":
      return <AppLayout email={gate.email} onLogout={signOut} />;
  }
}

import { useEffect, useLayoutEffect, useRef, useState, type FormEvent } from "react";
import { defaultSettings, forgetToken, loadSettings, portMember, type ConnectionSettings } from "@client/settings";
import { CapsText } from "@ui/components/CapsText";
import styles from "./LoginView.module.css";
import { ModeSelect } from "@ui/components/ModeSelect";
import { PortField } from "@ui/components/PortField";
import { focusDropped, useFocusIntent } from "@ui/components/use-focus-intent";
import { signInWith, type SignInChoices } from "./sign-in";
import { canSubmit } from "./sign-in-gate";
import { tokenNotRemovedText } from "./token-removal";
import type { TokenRemoval } from "./use-token-removal";

interface LoginViewProps {
  /** The stored settings when they have been read already; else the view reads them. */
  loaded?: ConnectionSettings;
  /** The sign-in succeeded, with the e-mail address as stored. */
  onLoggedIn: (email: string) => void;
  /** Shown in place of the layout, whose control had the focus (a sign-out). */
  replacesFocus?: boolean;
  /** Removes a token that must not stay stored (a refused one), and says when it cannot. */
  removal?: TokenRemoval;
}

// Without the app root's removal, a refused token is removed once, quietly.
const removeOnce = () => forgetToken().catch(() => {});

export function LoginView({ loaded, onLoggedIn, replacesFocus = false, removal }: LoginViewProps) {
  // The record as last read; the defaults stand in until then, and are never saved.
  const [stored, setStored] = useState<ConnectionSettings>(() => loaded ?? defaultSettings());
  const [choices, setChoices] = useState<SignInChoices>({});
  const [portValid, setPortValid] = useState(true);
  const record: ConnectionSettings = { ...stored, ...choices };
  const member = portMember(record.mode);
  const [email, setEmail] = useState(loaded?.email ?? "");
  // The stored token is never shown: the field always starts empty.
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // A field reports "invalid" only once the user has been in it and left it empty.
  const [touched, setTouched] = useState({ email: false, password: false });
  const touch = (field: keyof typeof touched) => () => setTouched((was) => (was[field] ? was : { ...was, [field]: true }));
  const submitButton = useRef<HTMLButtonElement>(null);
  const heading = useRef<HTMLHeadingElement>(null);
  const focusAfter = useFocusIntent();

  // "Abmelden" went with the layout: the view's heading takes the focus, as the
  // layout's does after a sign-in. At start nothing had it, and nothing is taken.
  useLayoutEffect(() => {
    if (!replacesFocus || !focusDropped() || !heading.current) return;
    heading.current.tabIndex = -1;
    heading.current.focus();
  }, [replacesFocus]);

  useEffect(() => {
    if (loaded) return;
    let alive = true;
    loadSettings().then(
      (read) => {
        if (!alive) return;
        setStored(read);
        setEmail(read.email);
      },
      () => {}, // the defaults stay on screen; signing in reads the store again
    );
    return () => {
      alive = false;
    };
  }, [loaded]);

  // Reached only once the web view's own form check has passed. A removal of an
  // earlier token stops here: the new one is about to be stored.
  async function signIn(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    removal?.cancel();
    setBusy(true);
    setError(null);
    const outcome = await signInWith(choices, email, password, removal?.remove ?? removeOnce);
    setBusy(false);
    if ("signedIn" in outcome) {
      onLoggedIn(outcome.signedIn.email);
      return;
    }
    if (outcome.stored) {
      setStored(outcome.stored);
      setChoices({});
    }
    // The busy button lost the focus when it was disabled: it takes it back for
    // the next attempt, the failure being said by its alert.
    focusAfter(() => (focusDropped() ? submitButton.current : null));
    setError(outcome.failed);
  }

  return (
    <main className={styles.screen}>
      <form className={styles.card} onSubmit={signIn} aria-labelledby="login-title">
        <div className={styles.header}>
          <div className={styles.brandMark} aria-hidden="true">
            O
          </div>
          <div>
            <h1 id="login-title" className={styles.name} ref={heading}>
              Orvalen Studio
            </h1>
            <div className={styles.tagline}>Video &amp; Material → Wissen</div>
          </div>
        </div>

        <label className={styles.label} htmlFor="login-mode">
          <CapsText text="Modus" />
        </label>
        <ModeSelect
          id="login-mode"
          className={styles.field}
          record={record}
          onChange={(mode) => {
            setChoices((chosen) => ({ ...chosen, mode }));
            setPortValid(true);
          }}
        />

        <label className={styles.label} htmlFor="login-port">
          <CapsText text="Port" />
        </label>
        {/* Keyed by mode: each mode's port is a field of its own. */}
        <PortField
          key={member}
          id="login-port"
          className={styles.field}
          port={record[member]}
          onPort={(port) => {
            setPortValid(port !== undefined);
            if (port !== undefined) setChoices((chosen) => ({ ...chosen, [member]: port }));
          }}
        />

        <label className={styles.label} htmlFor="login-email">
          <CapsText text="E-Mail" />
        </label>
        <input
          id="login-email"
          className={styles.field}
          type="email"
          required
          // Said explicitly: without it the engine reports the empty field as invalid at once.
          aria-invalid={touched.email && email.trim() === ""}
          onBlur={touch("email")}
          autoComplete="username"
          placeholder="name@example.com"
          value={email}
          onChange={(event) => setEmail(event.target.value)}
        />

        <label className={styles.label} htmlFor="login-password">
          <CapsText text="Drag-&-Drop-Passwort" />
        </label>
        <input
          id="login-password"
          className={styles.field}
          type="password"
          required
          // Said explicitly: without it the engine reports the empty field as invalid at once.
          aria-invalid={touched.password && password === ""}
          onBlur={touch("password")}
          autoComplete="current-password"
          placeholder="Spezialpasswort"
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />

        {error !== null && (
          <div className={styles.error} role="alert">
            {error}
          </div>
        )}

        {removal?.failure !== undefined && (
          <div className={styles.warning} role="alert">
            {tokenNotRemovedText(removal.failure)}
          </div>
        )}

        <button
          ref={submitButton}
          type="submit"
          className={styles.submit}
          disabled={!canSubmit(busy, email, password, portValid)}
          aria-busy={busy}
        >
          {busy ? "Verbinde…" : "Anmelden"}
        </button>

        <div className={styles.footnote}>
          Nur fürs Draggen &amp; Droppen in die Knowledge Base. Kein Zugriff aufs Orvalen-Konto.
        </div>
      </form>
    </main>
  );
}

import { useEffect, useLayoutEffect, useRef, useState, type FormEvent } from "react";
import { probeHealth } from "@client/backend";
import { defaultSettings, loadSettings, saveSettings, type ConnectionSettings } from "@client/settings";
import { CapsText } from "@ui/components/CapsText";
import { failureMessage } from "@ui/components/failure-message";
import styles from "./LoginView.module.css";
import { ModeSelect } from "@ui/components/ModeSelect";
import { focusDropped, useFocusIntent } from "@ui/components/use-focus-intent";
import { canSubmit, signInRecord } from "./sign-in-gate";

interface LoginViewProps {
  /** The stored settings when they have been read already; else the view reads them. */
  loaded?: ConnectionSettings;
  /** The sign-in succeeded, with the e-mail address as stored. */
  onLoggedIn: (email: string) => void;
  /** Shown in place of the layout, whose control had the focus (a sign-out). */
  replacesFocus?: boolean;
}

export function LoginView({ loaded, onLoggedIn, replacesFocus = false }: LoginViewProps) {
  const [record, setRecord] = useState<ConnectionSettings>(() => loaded ?? defaultSettings());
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
      (stored) => {
        if (!alive) return;
        setRecord(stored);
        setEmail(stored.email);
      },
      () => {}, // the defaults stay; signing in will show what fails
    );
    return () => {
      alive = false;
    };
  }, [loaded]);

  // Reached only once the web view's own form check has passed.
  async function signIn(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    setBusy(true);
    setError(null);
    try {
      // Stored before the backend is asked, and kept whatever it answers.
      const next = signInRecord(record, email, password);
      await saveSettings(next);
      setRecord(next);
      await probeHealth();
      onLoggedIn(next.email);
    } catch (reason) {
      // The busy button lost the focus when it was disabled: it takes it back for
      // the next attempt, the failure being said by its alert.
      focusAfter(() => (focusDropped() ? submitButton.current : null));
      setError(failureMessage(reason, "Verbindung fehlgeschlagen"));
    } finally {
      setBusy(false);
    }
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
          onChange={(mode) => setRecord({ ...record, mode })}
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

        <button
          ref={submitButton}
          type="submit"
          className={styles.submit}
          disabled={!canSubmit(busy, email, password)}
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

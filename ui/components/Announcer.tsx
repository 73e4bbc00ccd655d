import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { AnnounceContext } from "./announce-context";

interface AnnouncerProps {
  children: ReactNode;
}

interface Announcement {
  text: string;
  subject?: string;
  serial: number;
}

// Long enough for the render that made a result to settle, and for a result that
// took the focus to withdraw what would repeat it.
const POLITE_DELAY_MS = 100;

// The page's one polite live region: results that appear away from the focus are said
// once, without interrupting. Each announcement is a paragraph added to the region:
// the web view tells assistive technology about an object added to a live region, not
// about text that changes inside one. A new paragraph says the same text twice too,
// and results that come together are each said once, in turn.
// Failures use role="alert" where they show.
export function Announcer({ children }: AnnouncerProps) {
  const [waiting, setWaiting] = useState<readonly Announcement[]>([]);
  const [said, setSaid] = useState<readonly Announcement[]>([]);
  const serial = useRef(0);

  const announce = useCallback((text: string, subject?: string) => {
    serial.current += 1;
    const next = { text, subject, serial: serial.current };
    setWaiting((current) => [...current, next]);
  }, []);
  const withdraw = useCallback(
    (subject: string) =>
      setWaiting((current) =>
        current.some((waited) => waited.subject === subject) ? current.filter((waited) => waited.subject !== subject) : current,
      ),
    [],
  );

  useEffect(() => {
    if (waiting.length === 0) return;
    const timer = setTimeout(() => {
      setSaid(waiting);
      setWaiting([]);
    }, POLITE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [waiting]);

  const context = useMemo(() => ({ announce, withdraw }), [announce, withdraw]);
  return (
    <AnnounceContext.Provider value={context}>
      {children}
      <div className="visually-hidden" role="status" aria-live="polite" data-live-region="">
        {said.map((announcement) => (
          <p key={announcement.serial}>{announcement.text}</p>
        ))}
      </div>
    </AnnounceContext.Provider>
  );
}

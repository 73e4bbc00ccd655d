import { useCallback, useState, type ReactNode } from "react";
import { AnnounceContext } from "./announce-context";

interface AnnouncerProps {
  children: ReactNode;
}

// The page's one polite live region: results that appear away from the focus are
// said once, without interrupting. Each announcement is a new node, so the same
// text said twice is heard twice. Failures use role="alert" where they show.
export function Announcer({ children }: AnnouncerProps) {
  const [message, setMessage] = useState({ text: "", serial: 0 });
  const announce = useCallback((text: string) => setMessage((last) => ({ text, serial: last.serial + 1 })), []);
  return (
    <AnnounceContext.Provider value={announce}>
      {children}
      <div className="visually-hidden" role="status" aria-live="polite" aria-atomic="true" data-live-region="">
        <span key={message.serial}>{message.text}</span>
      </div>
    </AnnounceContext.Provider>
  );
}

import { useEffect, useRef } from "react";
import { useAnnounce } from "@ui/components/announce-context";

// Typing narrows the list at every keystroke; the count is said once the typing
// has paused, and only when it changed.
const SETTLE_MS = 700;

export function useAnnouncedCount(text: string, settled: boolean): void {
  const announce = useAnnounce();
  const said = useRef<string>(undefined);
  useEffect(() => {
    if (!settled || text === said.current) return;
    const timer = setTimeout(() => {
      said.current = text;
      announce(text);
    }, SETTLE_MS);
    return () => clearTimeout(timer);
  }, [text, settled, announce]);
}

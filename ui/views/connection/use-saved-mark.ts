import { useCallback, useEffect, useRef, useState } from "react";

const SHOWN_MS = 1200;

// The short "saved" mark: every save shows it and starts a clearing timer of its
// own; a later save neither stops nor restarts an earlier timer, so the mark goes
// 1200 ms after the first of several quick saves and comes back with the next one.
export function useSavedMark(): [saved: boolean, markSaved: () => void] {
  const [saved, setSaved] = useState(false);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      pending.forEach(clearTimeout);
      pending.clear();
    };
  }, []);

  const markSaved = useCallback(() => {
    setSaved(true);
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setSaved(false);
    }, SHOWN_MS);
    timers.current.add(timer);
  }, []);

  return [saved, markSaved];
}

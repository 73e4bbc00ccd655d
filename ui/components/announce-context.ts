import { createContext, useContext } from "react";

/** Says a text once in the page's polite live region. */
export type Announce = (text: string) => void;

// Without an Announcer above (a view rendered alone), announcing does nothing.
export const AnnounceContext = createContext<Announce>(() => {});

export function useAnnounce(): Announce {
  return useContext(AnnounceContext);
}

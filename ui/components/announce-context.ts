import { createContext, useContext } from "react";

/**
 * Says a text once in the page's polite live region. `subject` names what the text
 * is about (an ingest item's id, say), so that the one whose result takes the focus
 * can withdraw it: the focus reads it already.
 */
export type Announce = (text: string, subject?: string) => void;
/** Withdraws the announcement about `subject` that is not said yet. */
export type Withdraw = (subject: string) => void;

interface Announcing {
  announce: Announce;
  withdraw: Withdraw;
}

// Without an Announcer above (a view rendered alone), announcing does nothing.
export const AnnounceContext = createContext<Announcing>({ announce: () => {}, withdraw: () => {} });

export function useAnnounce(): Announce {
  return useContext(AnnounceContext).announce;
}

export function useWithdrawAnnouncement(): Withdraw {
  return useContext(AnnounceContext).withdraw;
}

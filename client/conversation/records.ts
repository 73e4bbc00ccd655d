// A conversation of the ask view as the page holds it: its exchanges (a question, its
// answer and sources) oldest first.
import type { KnowledgeUnit } from "@client/backend";
import type { AnswerText } from "./answer-text";

export type ExchangeState =
  /** The answer is still arriving. */
  | "answering"
  /** The answer arrived whole. */
  | "answered"
  /** The question failed; only the failure is shown. */
  | "failed"
  /** The answer broke off part-way: what arrived is shown with the failure under it. */
  | "cut-off"
  /** The application ended while the answer arrived: what was kept is shown. */
  | "interrupted";

export interface Exchange {
  readonly id: string;
  /** When it was asked, as an ISO 8601 time. */
  readonly askedAt: string;
  /** The question as sent (trimmed). */
  readonly question: string;
  readonly text: AnswerText;
  /** The units the answer rests on, in the order received. */
  readonly sources: readonly KnowledgeUnit[];
  /** Units of the sources left out as unreadable, as a notice; "" when none was. */
  readonly sourcesLeftOut: string;
  readonly state: ExchangeState;
  /** The failure's text for "failed" and "cut-off"; "" otherwise. */
  readonly failure: string;
}

export interface Conversation {
  readonly id: string;
  readonly exchanges: readonly Exchange[];
}

/** A fresh id for a conversation or an exchange, as the host's file takes them. */
export function newId(): string {
  return crypto.randomUUID();
}

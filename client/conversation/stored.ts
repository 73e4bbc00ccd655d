// Conversations as the host's file keeps them: the answer as one text. What the file
// holds is checked on the way in; an exchange that does not read is left out.
import * as v from "valibot";
import { checkList, knowledgeUnitSchema, type KnowledgeUnit } from "@client/backend";
import { answerString, NO_ANSWER, withPiece } from "./answer-text";
import type { Conversation, Exchange, ExchangeState } from "./records";

const STATES = ["answering", "answered", "failed", "cut-off", "interrupted"] as const;

const storedExchange = v.object({
  id: v.string(),
  askedAt: v.string(),
  question: v.string(),
  answer: v.string(),
  sources: v.array(v.unknown()),
  sourcesLeftOut: v.optional(v.string(), ""),
  state: v.picklist(STATES),
  failure: v.optional(v.string(), ""),
});

const storedConversation = v.object({ id: v.string(), exchanges: v.array(v.unknown()) });

export type StoredExchange = v.InferOutput<typeof storedExchange> & { sources: KnowledgeUnit[] };

export function storedForm(exchange: Exchange): StoredExchange {
  const { text, ...rest } = exchange;
  return { ...rest, answer: answerString(text), sources: [...exchange.sources] };
}

// An answer that was still arriving when the application ended stays as far as it got.
function liveForm(stored: v.InferOutput<typeof storedExchange>): Exchange {
  const { answer, sources, ...rest } = stored;
  const state: ExchangeState = stored.state === "answering" ? "interrupted" : stored.state;
  return {
    ...rest,
    state,
    text: answer === "" ? NO_ANSWER : withPiece(NO_ANSWER, answer),
    sources: checkList(knowledgeUnitSchema, sources).items,
  };
}

/** The conversations of what the host answered, the latest last; what does not read is left out. */
export function readStoredConversations(stored: unknown): Conversation[] {
  if (!Array.isArray(stored)) return [];
  const conversations: Conversation[] = [];
  for (const item of stored) {
    const conversation = v.safeParse(storedConversation, item);
    if (!conversation.success) continue;
    const exchanges = conversation.output.exchanges.flatMap((each) => {
      const exchange = v.safeParse(storedExchange, each);
      return exchange.success ? [liveForm(exchange.output)] : [];
    });
    if (exchanges.length > 0) conversations.push({ id: conversation.output.id, exchanges });
  }
  return conversations;
}

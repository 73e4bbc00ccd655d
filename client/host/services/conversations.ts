// Page-side interface of the host's conversations file: the ask view's questions,
// answers and sources, per backend address and account.
import { invokeHost } from "../bridge";

export interface ConversationOwner {
  /** The backend's base address. */
  backend: string;
  /** The signed-in account. */
  account: string;
}

/** An exchange the host dropped to keep the history within its size. */
export interface DroppedExchange {
  conversation: string;
  exchange: string;
}

/** The owner's conversations as stored, the latest last; unchecked. */
export async function loadConversations(owner: ConversationOwner): Promise<unknown> {
  return invokeHost("conversations:load", { ...owner });
}

/**
 * Stores the exchange (replacing one of the same id) in the conversation, which
 * becomes the latest; answers what the host dropped, oldest first.
 */
export async function keepExchange(
  owner: ConversationOwner,
  conversation: string,
  exchange: { id: string } & Record<string, unknown>,
): Promise<DroppedExchange[]> {
  const answer = (await invokeHost("conversations:keep", { ...owner, conversation, exchange })) as {
    dropped?: DroppedExchange[];
  } | null;
  return answer?.dropped ?? [];
}

/** Removes the owner's conversations. */
export async function forgetConversations(owner: ConversationOwner): Promise<void> {
  await invokeHost("conversations:forget", { ...owner });
}

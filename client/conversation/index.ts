export * from "./answer-text";
export { ConversationKeeper, type ConversationSnapshot } from "./keeper";
export { CONVERSATION_FILE_NAME, conversationMarkdown, exchangeText } from "./markdown";
export type { Conversation, Exchange, ExchangeState } from "./records";

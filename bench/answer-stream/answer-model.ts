// The answer as the ask view keeps it, and the card that shows it.
export { AnswerCard } from "@ui/views/ask/AnswerCard";
export { NO_ANSWER as EMPTY, withPiece as appended } from "@client/conversation";

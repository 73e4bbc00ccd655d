// The fixed texts of the ask view and the rule for what may be asked.
import type { Conversation } from "@client/conversation";

export const SAMPLE_QUESTIONS = [
  "Wie oft sollte man nachfassen?",
  "Wie baue ich ein dupliziertes Team auf?",
  "Wie behandle ich Einwände?",
] as const;

export function sourcesHeading(count: number): string {
  return "Quellen (" + count + ")";
}

// A long answer is announced by its beginning; the whole stays on screen to read.
const ANNOUNCED_CHARACTERS = 400;

export function answerAnnouncement(answer: string): string {
  const text = answer.trim();
  if (text === "") return "Keine Antwort erhalten.";
  const shown = text.length > ANNOUNCED_CHARACTERS ? text.slice(0, ANNOUNCED_CHARACTERS) + " …" : text;
  return "Antwort: " + shown;
}

/** Only one question at a time, and never one of blanks. */
export function canAsk(question: string, busy: boolean): boolean {
  return !busy && question.trim() !== "";
}

export const INTERRUPTED = "Die Antwort wurde unterbrochen, als die Anwendung endete.";

export const FORGET_QUESTION =
  "Den ganzen Verlauf löschen? Alle Unterhaltungen dieser Anmeldung gehen verloren.";

export function droppedNotice(count: number): string {
  return count + " ältere Fragen wurden aus dem Verlauf entfernt, damit er unter 4 MB bleibt.";
}

export function unkeptNotice(reason: string): string {
  return "Der Verlauf wird nicht gespeichert: " + reason;
}

/** How a conversation is named in the choice of conversations: its date and first question. */
export function conversationLabel(conversation: Conversation): string {
  const first = conversation.exchanges[0];
  if (!first) return "Neue Unterhaltung";
  const time = new Date(first.askedAt);
  const date = Number.isNaN(time.getTime())
    ? ""
    : time.toLocaleString("de-DE", { day: "2-digit", month: "2-digit", hour: "2-digit", minute: "2-digit" }) + " — ";
  const question = first.question.length > 60 ? first.question.slice(0, 60) + "…" : first.question;
  return date + question + " (" + conversation.exchanges.length + ")";
}

// The fixed texts of the ask view and the rule for what may be asked.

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

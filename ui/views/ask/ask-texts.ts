// The fixed texts of the ask view and the rule for what may be asked.

export const SAMPLE_QUESTIONS = [
  "Wie oft sollte man nachfassen?",
  "Wie baue ich ein dupliziertes Team auf?",
  "Wie behandle ich Einwände?",
] as const;

export function sourcesHeading(count: number): string {
  return "Quellen (" + count + ")";
}

/** Only one question at a time, and never one of blanks. */
export function canAsk(question: string, busy: boolean): boolean {
  return !busy && question.trim() !== "";
}

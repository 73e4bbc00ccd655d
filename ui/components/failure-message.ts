import { failureText } from "@client/failure";

// The message a failed operation carries (a text, or an error's message), or the
// caller's fallback when it carries none.
export function failureMessage(reason: unknown, fallback: string): string {
  const carried = typeof reason === "string" || reason instanceof Error ? failureText(reason) : "";
  return carried !== "" ? carried : fallback;
}

// Page-side interface of the host's token credential (the system's credential store).
import { invokeHost } from "../bridge";

// The stored token, or undefined when there is none.
export async function readToken(): Promise<string | undefined> {
  const token = (await invokeHost("credential:read")) as string | null;
  return token ?? undefined;
}

export async function writeToken(token: string): Promise<void> {
  await invokeHost("credential:write", { token });
}

export async function removeToken(): Promise<void> {
  await invokeHost("credential:remove");
}

/**
 * Whether the token outlives this run. Without a credential store in the session the
 * host keeps it in memory, and `reason` says why and what makes it remembered.
 */
export type TokenKeeping = { remembered: true } | { remembered: false; reason: string };

export async function tokenKeeping(): Promise<TokenKeeping> {
  const answer = (await invokeHost("credential:keeping")) as { remembered?: unknown; reason?: unknown } | null;
  if (answer?.remembered === false && typeof answer.reason === "string") return { remembered: false, reason: answer.reason };
  return { remembered: true };
}

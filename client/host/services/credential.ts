// Page-side interface of the host's token credential (the system's credential store).
import { invokeHost } from "../bridge";

// The stored token, or undefined when there is none.
export async function readToken(): Promise<string | undefined> {
  const token = await invokeHost<string | null>("credential:read");
  return token ?? undefined;
}

export function writeToken(token: string): Promise<void> {
  return invokeHost<void>("credential:write", { token });
}

export function removeToken(): Promise<void> {
  return invokeHost<void>("credential:remove");
}

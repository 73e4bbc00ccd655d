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

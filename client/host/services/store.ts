// Page-side interface of the host's settings-store service. Loaded on first use.
import { ClientFailure } from "@client/failure";
import { hostAnswer, invokeHost, NOT_IN_HOST, sendToHost } from "../bridge";

export type StoreHandle = number;

export interface StoreOptions {
  autoSave?: boolean;
}

export async function loadStore(path: string, options: StoreOptions = {}): Promise<StoreHandle> {
  return (await invokeHost("store:load", { path, options: { ...options } })) as StoreHandle;
}

export interface StoreReading {
  rid: StoreHandle;
  /** Undefined when the key is absent. */
  value: unknown;
  /** The stored token; undefined when there is none. */
  token: string | undefined;
}

// Opens the store as loadStore does, reads `key` in it and the token credential, all
// in one round trip. `sent` is that call when it was sent already (sendReadWithToken).
export async function readWithToken(
  path: string,
  key: string,
  options: StoreOptions = {},
  sent = sendReadWithToken(path, key, options),
): Promise<StoreReading> {
  if (!sent) throw new ClientFailure("no-host", NOT_IN_HOST);
  const answer = (await hostAnswer(sent)) as { rid: StoreHandle; value: unknown; token: string | null };
  return { rid: answer.rid, value: answer.value ?? undefined, token: answer.token ?? undefined };
}

export function sendReadWithToken(path: string, key: string, options: StoreOptions = {}): Promise<unknown> | undefined {
  return sendToHost("store:read_with_token", { path, key, options: { ...options } });
}

// The stored value, or undefined when the key is absent.
export async function storeGet(rid: StoreHandle, key: string): Promise<unknown> {
  const value = await invokeHost("store:get", { rid, key });
  return value === null ? undefined : value;
}

export async function storeSet(rid: StoreHandle, key: string, value: unknown): Promise<void> {
  await invokeHost("store:set", { rid, key, value });
}

export async function storeSave(rid: StoreHandle): Promise<void> {
  await invokeHost("store:save", { rid });
}

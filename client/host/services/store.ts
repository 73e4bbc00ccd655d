// Page-side interface of the host's settings-store service. Loaded on first use.
import { invokeHost } from "../bridge";

export type StoreHandle = number;

export interface StoreOptions {
  autoSave?: boolean;
}

export async function loadStore(path: string, options: StoreOptions = {}): Promise<StoreHandle> {
  return (await invokeHost("store:load", { path, options: { ...options } })) as StoreHandle;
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

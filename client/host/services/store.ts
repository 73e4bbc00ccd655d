// Page-side interface of the host's settings-store service. Loaded on first use.
import { invokeHost } from "../bridge";

export type StoreHandle = number;

export interface StoreOptions {
  autoSave?: boolean;
}

export function loadStore(path: string, options: StoreOptions = {}): Promise<StoreHandle> {
  return invokeHost<StoreHandle>("store:load", { path, options });
}

// The stored value, or undefined when the key is absent.
export async function storeGet(rid: StoreHandle, key: string): Promise<unknown> {
  const value = await invokeHost<unknown>("store:get", { rid, key });
  return value === null ? undefined : value;
}

export function storeSet(rid: StoreHandle, key: string, value: unknown): Promise<void> {
  return invokeHost<void>("store:set", { rid, key, value });
}

export function storeSave(rid: StoreHandle): Promise<void> {
  return invokeHost<void>("store:save", { rid });
}

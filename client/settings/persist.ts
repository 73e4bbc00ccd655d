// Reading and writing ConnectionSettings through the host's settings store and
// token credential. The service wrappers are in the start-up script: the first view
// needs the settings before it can paint, and fetching them as chunks of their own
// would cost two more round trips first.
import { hostBridge, type HostBridge } from "@client/host/bridge";
import { removeToken, writeToken } from "@client/host/services/credential";
import {
  loadStore,
  readWithToken,
  sendReadWithToken,
  storeSave,
  storeSet,
  type StoreHandle,
  type StoreReading,
} from "@client/host/services/store";
import { defaultSettings, type ConnectionSettings } from "./connection";
import { settingsFromStore, storedRecord } from "./record";

const STORE_FILE = "studio.json";
const CONNECTION_KEY = "connection";

// The host answers every load of the same path with the same in-memory store for
// the whole run, so one load per bridge is enough. A failed load is not kept.
const openStores = new WeakMap<HostBridge, Promise<StoreHandle>>();

function openStore(bridge: HostBridge): Promise<StoreHandle> {
  let handle = openStores.get(bridge);
  if (!handle) {
    handle = loadStore(STORE_FILE, STORE_OPTIONS);
    openStores.set(bridge, handle);
    handle.catch(() => openStores.delete(bridge));
  }
  return handle;
}

const STORE_OPTIONS = { autoSave: true };

declare global {
  interface Window {
    __ORVALEN_FIRST_READING__?: Promise<unknown>;
  }
}

// Sends the first reading while the page is still being parsed (the page build
// inlines a script that calls this, ui/app/first-view-read.ts): its answer is in
// before the page's code has loaded, instead of waiting behind the first paint.
export function sendFirstReading(): void {
  window.__ORVALEN_FIRST_READING__ = sendReadWithToken(STORE_FILE, CONNECTION_KEY, STORE_OPTIONS);
}

// Calls that ask while a reading is on its way share it: at start the overview's
// calls ask together with the page itself. A save begun since makes it stale, and
// the next call reads anew.
let pendingReading: { bridge: HostBridge; reading: Promise<StoreReading> } | undefined;

function readConnection(bridge: HostBridge): Promise<StoreReading> {
  if (pendingReading?.bridge === bridge) return pendingReading.reading;
  // The record and the token in one round trip, which opens the store for the saves
  // too; the first call takes the reading sent while the page was parsed.
  const sent = window.__ORVALEN_FIRST_READING__;
  delete window.__ORVALEN_FIRST_READING__;
  const reading = readWithToken(STORE_FILE, CONNECTION_KEY, STORE_OPTIONS, sent);
  const pending = { bridge, reading };
  pendingReading = pending;
  const settled = () => {
    if (pendingReading === pending) pendingReading = undefined;
  };
  reading.then(settled, settled);
  return reading;
}

export async function loadSettings(): Promise<ConnectionSettings> {
  const bridge = hostBridge();
  if (!bridge) return { ...defaultSettings(), token: __STUDIO_DEFAULT_TOKEN__ };
  // A save begun before is what the reading must find.
  await previousSave.catch(() => {});
  const reading = await readConnection(bridge);
  if (!openStores.has(bridge)) openStores.set(bridge, Promise.resolve(reading.rid));
  return settingsFromStore(reading.value, reading.token);
}

// Saves run one after another: the connection view saves on every keystroke, and
// the last record passed in must be what the file and the credential end up holding
// even when the host answers an earlier call late.
let previousSave: Promise<void> = Promise.resolve();

export function saveSettings(settings: ConnectionSettings): Promise<void> {
  pendingReading = undefined;
  delete window.__ORVALEN_FIRST_READING__;
  const token = settings.token;
  const record = storedRecord(settings);
  const write = () => writeSettings(token, record);
  previousSave = previousSave.then(write, write);
  return previousSave;
}

/**
 * Removes the stored token and keeps the rest of the record as stored: it is read
 * anew first, so nothing is saved that was not loaded. Asked once more just before
 * the save, `stillWanted` lets a sign-in that began meanwhile keep its new token.
 */
export async function forgetToken(stillWanted: () => boolean = () => true): Promise<void> {
  const settings = await loadSettings();
  if (stillWanted()) await saveSettings({ ...settings, token: "" });
}

async function writeSettings(token: string, record: Record<string, unknown>): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) return;
  const rid = await openStore(bridge);
  // studio.json never depends on the credential store: the record is written even when
  // that refuses the token, and the refusal is passed on afterwards.
  let refusal: { reason: unknown } | undefined;
  try {
    if (token !== "") await writeToken(token);
    else await removeToken();
  } catch (reason) {
    refusal = { reason };
  }
  await storeSet(rid, CONNECTION_KEY, record);
  await storeSave(rid);
  if (refusal) throw refusal.reason;
}

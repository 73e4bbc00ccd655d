// Reading and writing ConnectionSettings through the host's settings store and
// token credential. The service wrappers are in the start-up script: the first view
// needs the settings before it can paint, and fetching them as chunks of their own
// would cost two more round trips first.
import { hostBridge, type HostBridge } from "@client/host/bridge";
import { readToken, removeToken, writeToken } from "@client/host/services/credential";
import { loadStore, storeGet, storeSave, storeSet, type StoreHandle } from "@client/host/services/store";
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
    handle = loadStore(STORE_FILE, { autoSave: true });
    openStores.set(bridge, handle);
    handle.catch(() => openStores.delete(bridge));
  }
  return handle;
}

export async function loadSettings(): Promise<ConnectionSettings> {
  const bridge = hostBridge();
  if (!bridge) return { ...defaultSettings(), token: __STUDIO_DEFAULT_TOKEN__ };
  // The credential is read while the store opens.
  const [stored, credentialToken] = await Promise.all([
    openStore(bridge).then((rid) => storeGet(rid, CONNECTION_KEY)),
    readToken(),
  ]);
  return settingsFromStore(stored, credentialToken);
}

// Saves run one after another: the connection view saves on every keystroke, and
// the last record passed in must be what the file and the credential end up holding
// even when the host answers an earlier call late.
let previousSave: Promise<void> = Promise.resolve();

export function saveSettings(settings: ConnectionSettings): Promise<void> {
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

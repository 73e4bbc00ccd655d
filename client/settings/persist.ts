// Reading and writing ConnectionSettings through the host's settings store and
// token credential. The service wrappers are imported on first use so that the
// page build keeps them out of the start-up script.
import { hostBridge, type HostBridge } from "../host/bridge";
import type { StoreHandle } from "../host/services/store";
import { defaultSettings, type ConnectionSettings } from "./connection";
import { settingsFromStore, storedRecord } from "./record";

const STORE_FILE = "studio.json";
const CONNECTION_KEY = "connection";

const storeService = () => import("../host/services/store");
const credentialService = () => import("../host/services/credential");

// The host answers every load of the same path with the same in-memory store for
// the whole run, so one load per bridge is enough. A failed load is not kept.
const openStores = new WeakMap<HostBridge, Promise<StoreHandle>>();

function openStore(bridge: HostBridge): Promise<StoreHandle> {
  let handle = openStores.get(bridge);
  if (!handle) {
    handle = storeService().then(({ loadStore }) => loadStore(STORE_FILE, { autoSave: true }));
    openStores.set(bridge, handle);
    handle.catch(() => openStores.delete(bridge));
  }
  return handle;
}

export async function loadSettings(): Promise<ConnectionSettings> {
  const bridge = hostBridge();
  if (!bridge) return { ...defaultSettings(), token: __STUDIO_DEFAULT_TOKEN__ };
  const [rid, { storeGet }, { readToken }] = await Promise.all([
    openStore(bridge),
    storeService(),
    credentialService(),
  ]);
  const [stored, credentialToken] = await Promise.all([storeGet(rid, CONNECTION_KEY), readToken()]);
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

async function writeSettings(token: string, record: Record<string, unknown>): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) return;
  const rid = await openStore(bridge);
  const [{ storeSet, storeSave }, { writeToken, removeToken }] = await Promise.all([
    storeService(),
    credentialService(),
  ]);
  if (token !== "") await writeToken(token);
  else await removeToken();
  await storeSet(rid, CONNECTION_KEY, record);
  await storeSave(rid);
}

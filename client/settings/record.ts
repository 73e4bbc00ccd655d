// Conversion between ConnectionSettings and the "connection" record in studio.json.
import { defaultSettings, type ConnectionSettings } from "./connection";
import { isPort } from "./port";

type JsonObject = Record<string, unknown>;

const PORTS = new Set(["localTunnelPort", "localDirectPort"]);

function isJsonObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// The stored record laid over the defaults. A damaged record (not an object, or a
// known member of the wrong JSON type, or a port out of range) falls back to the
// defaults rather than handing a port "abc" or 70000 to the URL builder; the next
// save repairs the file.
// The credential wins over a token member left in the file by earlier versions.
export function settingsFromStore(stored: unknown, credentialToken: string | undefined): ConnectionSettings {
  const record = isJsonObject(stored) ? stored : {};
  const settings = defaultSettings();
  const defaults: JsonObject = { ...settings };
  for (const [member, value] of Object.entries(record)) {
    if (!(member in defaults)) settings[member] = value;
    else if (typeof value === typeof defaults[member] && (!PORTS.has(member) || isPort(value))) settings[member] = value;
  }
  settings.token = credentialToken ?? settings.token;
  return settings;
}

// What goes into studio.json: everything but the token, which lives in the credential store.
export function storedRecord(settings: ConnectionSettings): JsonObject {
  const { token: _token, ...record } = settings;
  return record;
}

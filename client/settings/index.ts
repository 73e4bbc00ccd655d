export { backendBaseUrl, defaultSettings, type ConnectionSettings } from "./connection";
export { loadSettings, saveSettings, sendFirstReading } from "./persist";
export { settingsFromStore } from "./record";
export { tokenKeptForThisRunOnly } from "./token-keeping";

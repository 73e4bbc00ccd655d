export { backendBaseUrl, defaultSettings, type ConnectionSettings } from "./connection";
export { loadSettings, saveSettings } from "./persist";
export { tokenKeptForThisRunOnly } from "./token-keeping";

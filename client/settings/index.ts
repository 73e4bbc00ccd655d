export { backendBaseUrl, defaultSettings, portMember, type ConnectionSettings, type PortMember } from "./connection";
export { forgetToken, loadSettings, saveSettings, sendFirstReading } from "./persist";
export { isPort, parsePort, PORT_RANGE } from "./port";
export { settingsFromStore } from "./record";
export { tokenKeptForThisRunOnly } from "./token-keeping";
export { tunnelHintFacts, type TunnelHintFacts } from "@client/host/services/tunnel-hint";

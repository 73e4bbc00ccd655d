export { backendBaseUrl, defaultSettings, portMember, type ConnectionSettings, type PortMember } from "./connection";
export { forgetToken, loadSettings, saveSettings } from "./persist";
export { isPort, parsePort, PORT_RANGE } from "./port";
export { tokenKeptForThisRunOnly } from "./token-keeping";

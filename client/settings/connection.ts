// The connection record: where the backend is reached and who is signed in.

export interface ConnectionSettings {
  /** "beta" reaches the backend through the SSH port forward; anything else, on this machine. */
  mode: string;
  email: string;
  localTunnelPort: number;
  localDirectPort: number;
  /** Empty means signed out. */
  token: string;
  /** Members that an older or newer studio.json holds; carried along and written back. */
  [member: string]: unknown;
}

export function defaultSettings(): ConnectionSettings {
  return { mode: "local", email: "", localTunnelPort: 18800, localDirectPort: 8800, token: "" };
}

export type PortMember = "localTunnelPort" | "localDirectPort";

/** The member holding the port of a mode: the tunnel's for exactly "beta", else the direct one. */
export function portMember(mode: string): PortMember {
  return mode === "beta" ? "localTunnelPort" : "localDirectPort";
}

// The page always uses 127.0.0.1: the content policy tells it apart from localhost.
export function backendBaseUrl(settings: ConnectionSettings): string {
  return "http://127.0.0.1:" + settings[portMember(settings.mode)];
}

import type { ConnectionSettings } from "@client/settings";

export interface ModeOption {
  value: string;
  label: string;
}

// The two places the backend can be, each named with the port it is reached at.
export function modeOptions(settings: Pick<ConnectionSettings, "localDirectPort" | "localTunnelPort">): ModeOption[] {
  return [
    { value: "local", label: "local (localhost:" + settings.localDirectPort + ")" },
    { value: "beta", label: "beta (SSH-Tunnel localhost:" + settings.localTunnelPort + ")" },
  ];
}

import { describe, expect, it } from "vitest";
import { modeOptions } from "./mode-options";

describe("modeOptions", () => {
  it.each([
    [8800, 18800, "local (localhost:8800)", "beta (SSH-Tunnel localhost:18800)"],
    [9000, 2222, "local (localhost:9000)", "beta (SSH-Tunnel localhost:2222)"],
  ])("direct port %i and tunnel port %i", (localDirectPort, localTunnelPort, local, beta) => {
    expect(modeOptions({ localDirectPort, localTunnelPort })).toEqual([
      { value: "local", label: local },
      { value: "beta", label: beta },
    ]);
  });
});

// Page-side interface of the host's facts for the tunnel hint: which system the
// program runs on and, on Windows, where its tunnel script lies.
import { invokeHost } from "../bridge";

export type TunnelHintFacts = { platform: "linux" } | { platform: "windows"; script: string };

// A host that does not answer (a page outside the desktop program) gets the ssh
// command alone, which works wherever OpenSSH is installed.
export async function tunnelHintFacts(): Promise<TunnelHintFacts> {
  let answer: unknown;
  try {
    answer = await invokeHost("tunnel_hint");
  } catch {
    return { platform: "linux" };
  }
  const facts = answer as { platform?: unknown; script?: unknown } | null;
  if (facts?.platform === "windows" && typeof facts.script === "string" && facts.script !== "") {
    return { platform: "windows", script: facts.script };
  }
  return { platform: "linux" };
}

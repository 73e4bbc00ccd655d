// Whether the token that signing in stored outlives this run.
import { hostBridge } from "@client/host/bridge";
import { tokenKeeping } from "@client/host/services/credential";

/**
 * Why the token is kept for this run only, and what makes it remembered (a German
 * text from the host), or null while the credential store keeps it. Outside the host
 * nothing is stored at all, and asking fails quietly: no notice either way.
 */
export async function tokenKeptForThisRunOnly(): Promise<string | null> {
  if (!hostBridge()) return null;
  try {
    const keeping = await tokenKeeping();
    return keeping.remembered ? null : keeping.reason;
  } catch {
    return null;
  }
}

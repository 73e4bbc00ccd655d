import { ClientFailure, failureKind, type HealthInfo } from "@client/backend";
import { failureMessage } from "@ui/components/failure-message";
import { orUnknown } from "@ui/components/or-unknown";

// The port forward the user opens by hand for mode beta. The remote side is fixed:
// the backend listens on 8800 on the host "beta".
export function tunnelCommand(localTunnelPort: number): string {
  return "ssh -N -L " + localTunnelPort + ":127.0.0.1:8800 beta";
}

// The run of the tunnel script that the Windows installers put beside the program.
// PowerShell runs no script file under Windows' default policy unless told for this
// one call.
export function tunnelScriptCommand(script: string, localTunnelPort: number): string {
  return 'powershell -ExecutionPolicy Bypass -File "' + script + '" -LocalPort ' + localTunnelPort;
}

export const TESTING = "Teste…";

export function testSuccessText(health: HealthInfo): string {
  return (
    "OK · " +
    health.app +
    " " +
    health.version +
    " · Sink " +
    orUnknown(health.sink_kind) +
    " · Tokens " +
    valueAsText(health.tokens_configured)
  );
}

export function testFailureText(reason: unknown): string {
  return "Fehler: " + failureMessage(reason, String(reason));
}

/** The test's second line: whether the backend took the stored token. */
export interface TokenTestLine {
  text: string;
  accepted: boolean;
}

export const TOKEN_TESTING: TokenTestLine = { text: "Token: wird geprüft …", accepted: false };

/** The line for the token check's outcome: undefined when it passed. */
export function tokenTestLine(reason?: unknown): TokenTestLine {
  if (reason === undefined) return { text: "Token: angenommen ✓", accepted: true };
  switch (failureKind(reason)) {
    case "token-refused": {
      const status = reason instanceof ClientFailure && reason.status !== undefined ? " (HTTP " + reason.status + ")" : "";
      return { text: "Token: abgelehnt" + status + " – Sorterra nimmt dieses Token nicht an.", accepted: false };
    }
    case "not-signed-in":
      return { text: "Token: keins eingetragen – ohne Token antwortet Sorterra nur auf /health.", accepted: false };
    default:
      return { text: "Token: nicht geprüft – " + failureMessage(reason, "unbekannter Fehler"), accepted: false };
  }
}

// Only a successful test reads in green.
export function isSuccessResult(result: string): boolean {
  return result.startsWith("OK");
}

// The backend states its configured tokens in a shape of its own choosing.
function valueAsText(value: unknown): string {
  return typeof value === "object" && value !== null ? JSON.stringify(value) : String(value);
}

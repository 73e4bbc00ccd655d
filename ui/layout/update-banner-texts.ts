// The texts of the update banner.
import { ClientFailure } from "@client/failure";

const INSTALL_FAILED = "Update fehlgeschlagen";

export function versionLine(version: string, error: string | undefined): string {
  return error === undefined ? "Version " + version : "Version " + version + " · " + error;
}

// Nothing follows the label until the download has reported a whole percent.
export function progressLabel(percentage: number): string {
  return percentage > 0 ? "Wird installiert… " + percentage + "%" : "Wird installiert… ";
}

// The host's failures show as the fixed text; any other error (a fault in the page
// itself) shows its message.
export function installFailureText(reason: unknown): string {
  return reason instanceof Error && !(reason instanceof ClientFailure) ? reason.message : INSTALL_FAILED;
}

// Saving bytes as a file in the user's download folder.
import { insideDesktopHost } from "@client/host/bridge";
import { openDownloadFolder, saveDownload, type SavedFile } from "@client/host/services/downloads";

export type { SavedFile };

/** Opens the folder the host saved the last file in; the page cannot name another. */
export const openSavedFolder = openDownloadFolder;

export function exportFileName(format: string): string {
  return format === "md" ? "orvalen-wissen.md" : "orvalen-wissen.json";
}

/**
 * Saves the bytes under `fileName`: the desktop host saves them in the download folder
 * and says where; a plain browser is offered them as a download and keeps the place
 * to itself (undefined).
 */
export async function saveFile(bytes: Blob, fileName: string): Promise<SavedFile | undefined> {
  if (insideDesktopHost()) return saveDownload(bytes, fileName);
  offerDownload(bytes, fileName);
  return undefined;
}

// A temporary link, clicked once and removed at once; the object URL is released
// right after the click, which has already handed the bytes to the download.
export function offerDownload(bytes: Blob, fileName: string): void {
  const url = URL.createObjectURL(bytes);
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}

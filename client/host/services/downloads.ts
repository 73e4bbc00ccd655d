// Page-side interface of the host's downloads: a file the page made or fetched, saved
// by the host in the user's download folder under a name it chooses.
import { invokeHost } from "../bridge";

/** Where the host saved a file. */
export interface SavedFile {
  /** The whole path, as the host's file system writes it. */
  path: string;
  /** The file name the host chose (a free variant of the one asked for). */
  name: string;
}

// Raw bytes per message: well within a bridge message once in base64.
const PIECE_BYTES = 4 * 1024 * 1024;

function base64Of(bytes: Uint8Array): string {
  let binary = "";
  // In slices: spreading megabytes into one call would overflow the stack.
  for (let start = 0; start < bytes.length; start += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(start, start + 0x8000));
  }
  return btoa(binary);
}

/** Saves `bytes` under `name` (or a free variant of it) in the download folder. */
export async function saveDownload(bytes: Blob, name: string): Promise<SavedFile> {
  const { download } = (await invokeHost("downloads:begin", { name })) as { download: number };
  try {
    for (let start = 0; start < bytes.size; start += PIECE_BYTES) {
      const piece = new Uint8Array(await bytes.slice(start, start + PIECE_BYTES).arrayBuffer());
      await invokeHost("downloads:append", { download, bytes: base64Of(piece) });
    }
    return (await invokeHost("downloads:finish", { download })) as SavedFile;
  } catch (reason) {
    // Nothing half-sent stays with the host.
    await invokeHost("downloads:cancel", { download }).catch(() => {});
    throw reason;
  }
}

/** Opens the folder the host last saved a file in, with the desktop's file manager. */
export async function openDownloadFolder(): Promise<void> {
  await invokeHost("downloads:open_folder");
}

// Page-side interface of the host's updater service. Loaded on first use.
import { ClientFailure } from "@client/failure";
import { hostBridge, invokeHost, NOT_IN_HOST } from "../bridge";

export interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

export type DownloadProgressEvent =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

// The newer release, or null when there is none.
export async function checkUpdate(): Promise<UpdateMetadata | null> {
  return (await invokeHost("updater:check")) as UpdateMetadata | null;
}

export async function downloadAndInstall(
  rid: number,
  onEvent: (event: DownloadProgressEvent) => void,
): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) throw new ClientFailure("no-host", NOT_IN_HOST);
  const channel = bridge.channel((message) => onEvent(message as DownloadProgressEvent));
  await invokeHost("updater:download_and_install", { rid, onEvent: channel });
}

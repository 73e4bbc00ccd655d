// Page-side interface of the host's updater service. Loaded on first use.
import { hostBridge, invokeHost } from "../bridge";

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
export function checkUpdate(): Promise<UpdateMetadata | null> {
  return invokeHost<UpdateMetadata | null>("updater:check");
}

export function downloadAndInstall(
  rid: number,
  onEvent: (event: DownloadProgressEvent) => void,
): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) return Promise.reject("Die Desktop-Anwendung ist nicht verbunden.");
  const channel = bridge.channel((message) => onEvent(message as DownloadProgressEvent));
  return invokeHost<void>("updater:download_and_install", { rid, onEvent: channel });
}

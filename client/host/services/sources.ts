// Page-side interface of the host's registry of ingested files and its watched
// folders. The host names files by ids of its own; no call names a path.
import { ClientFailure } from "@client/failure";
import { hostBridge, invokeHost, NOT_IN_HOST } from "../bridge";

/** The files that reached the page since the last call, as the host answers them. */
export async function takeHandedFiles(): Promise<unknown> {
  return invokeHost("sources:take_handed");
}

export async function recordSourceUnits(source: string, units: string[]): Promise<void> {
  await invokeHost("sources:record_units", { source, units });
}

export async function sourceStatus(units: string[]): Promise<unknown> {
  return invokeHost("sources:status", { units });
}

export async function openSource(unit: string, page?: number): Promise<void> {
  await invokeHost("sources:open", page === undefined ? { unit } : { unit, page });
}

export async function handOverSources(sources: string[]): Promise<unknown> {
  return invokeHost("sources:hand_over", { sources });
}

/** The watched folders now; `onState` gets them again at every change. */
export async function followWatchedFolders(onState: (state: unknown) => void): Promise<unknown> {
  const bridge = hostBridge();
  if (!bridge) throw new ClientFailure("no-host", NOT_IN_HOST);
  return invokeHost("sources:follow", { onEvent: bridge.channel(onState) });
}

/** The id of the folder the user chose to watch, or null when the chooser was cancelled. */
export async function addWatchedFolder(): Promise<unknown> {
  return invokeHost("sources:add_folder");
}

export async function removeWatchedFolder(folder: string): Promise<void> {
  await invokeHost("sources:remove_folder", { folder });
}

/** How many of the folder's new and changed files the host handed to the page. */
export async function takeFolderOffers(folder: string): Promise<unknown> {
  return invokeHost("sources:take_offers", { folder });
}

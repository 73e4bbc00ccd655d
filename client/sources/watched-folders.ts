// The folders the user watches, as the host reports them: followed once per page (per
// bridge), so that every view that shows them reads the same state.
import * as v from "valibot";
import { ClientFailure } from "@client/failure";
import { hostBridge, insideDesktopHost, type HostBridge } from "@client/host/bridge";
import {
  addWatchedFolder,
  followWatchedFolders,
  removeWatchedFolder,
  takeFolderOffers,
} from "@client/host/services/sources";
import { watchedFolders, type WatchedFolders } from "./records";

interface Followed {
  current?: WatchedFolders;
  following?: Promise<void>;
  listeners: Set<() => void>;
}

const followedBy = new WeakMap<HostBridge, Followed>();

/** Folders can be watched only in the desktop program: its host chooses and follows them. */
export function canWatchFolders(): boolean {
  return insideDesktopHost();
}

function followedOf(bridge: HostBridge): Followed {
  let followed = followedBy.get(bridge);
  if (!followed) {
    followed = { listeners: new Set() };
    followedBy.set(bridge, followed);
  }
  return followed;
}

function take(followed: Followed, state: unknown): void {
  const checked = v.safeParse(watchedFolders, state);
  if (!checked.success) return;
  followed.current = checked.output;
  followed.listeners.forEach((listener) => listener());
}

/** Calls `listener` at every change; the first subscriber starts following the host. */
export function subscribeWatchedFolders(listener: () => void): () => void {
  const bridge = hostBridge();
  if (!bridge) return () => {};
  const followed = followedOf(bridge);
  followed.listeners.add(listener);
  followed.following ??= followWatchedFolders((state) => take(followed, state)).then(
    (state) => take(followed, state),
    () => {
      followed.following = undefined; // a later subscriber tries again
    },
  );
  return () => followed.listeners.delete(listener);
}

/** The latest state, or undefined until the host has answered (or outside the host). */
export function watchedFoldersNow(): WatchedFolders | undefined {
  const bridge = hostBridge();
  return bridge ? followedBy.get(bridge)?.current : undefined;
}

/** Lets the user choose a folder to watch; false when the chooser was cancelled. */
export async function chooseFolderToWatch(): Promise<boolean> {
  return typeof (await addWatchedFolder()) === "string";
}

export async function stopWatchingFolder(folder: string): Promise<void> {
  await removeWatchedFolder(folder);
}

/** Hands the folder's new and changed files to the page; answers how many. */
export async function queueFolderOffers(folder: string): Promise<number> {
  const handed = await takeFolderOffers(folder);
  if (typeof handed !== "number") throw new ClientFailure("host", "Die Anwendung hat keine Anzahl genannt.");
  return handed;
}

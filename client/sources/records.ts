// The host's answers about ingested files and watched folders, checked at the client's
// boundary like every other answer: the host is this program, but a page of another
// version may meet it, and a view must never break on an answer.
import * as v from "valibot";

const origin = v.picklist(["drop", "chooser", "watched"]);
const count = v.pipe(v.number(), v.integer(), v.minValue(0));

const handedFile = v.object({
  source: v.string(),
  name: v.string(),
  size: count,
  modified: v.number(),
  origin,
  route: v.picklist(["drop", "chooser", "handed"]),
});
export type HandedFile = v.InferOutput<typeof handedFile>;
export const handedFiles = v.array(handedFile);

export type SourceState = "present" | "moved" | "changed";
const sourceOfUnit = v.object({
  source: v.string(),
  name: v.string(),
  state: v.picklist(["present", "moved", "changed"]),
});
export type SourceOfUnit = v.InferOutput<typeof sourceOfUnit>;
export const sourcesOfUnits = v.record(v.string(), sourceOfUnit);

const handBack = v.object({
  source: v.string(),
  state: v.picklist(["handed", "moved", "changed", "unknown"]),
});
export type HandBack = v.InferOutput<typeof handBack>;
export const handBacks = v.array(handBack);

const folderOffer = v.object({ path: v.string(), name: v.string(), size: count, changed: v.boolean() });
export type FolderOffer = v.InferOutput<typeof folderOffer>;

const watchedFolder = v.object({
  id: v.string(),
  path: v.string(),
  name: v.string(),
  state: v.picklist(["starting", "watching", "missing", "unreadable"]),
  problem: v.optional(v.string()),
  offers: v.array(folderOffer),
  newCount: count,
  changedCount: count,
  files: count,
  tooLarge: count,
  incomplete: v.boolean(),
});
export type WatchedFolder = v.InferOutput<typeof watchedFolder>;

export const watchedFolders = v.object({
  folders: v.array(watchedFolder),
  limit: count,
  /** Why the watched folders and the ingested files are not kept across a restart. */
  notice: v.optional(v.string()),
});
export type WatchedFolders = v.InferOutput<typeof watchedFolders>;

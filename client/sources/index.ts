export { claimHandedFiles, matchHandedFiles, type FileRoute } from "./handed-files";
export { FILES_HANDED_EVENT, filesOfHandOver, handBackSources, handOverCarriesFiles } from "./hand-over";
export type { FolderOffer, HandBack, HandedFile, SourceOfUnit, SourceState, WatchedFolder, WatchedFolders } from "./records";
export { openUnitSource, recordCommittedUnits, sourceOfUnit } from "./unit-sources";
export {
  canWatchFolders,
  chooseFolderToWatch,
  queueFolderOffers,
  stopWatchingFolder,
  subscribeWatchedFolders,
  watchedFoldersNow,
} from "./watched-folders";

// Which ingested file of the host each file in the page is. The host learns of every
// file that reaches the page (a drop, its chooser, a hand-over of its own) and keeps it
// under an id; the page takes the ids once and pairs them with its files by name and
// size. A file the host never saw (outside the desktop program, in an automated
// window) simply has none.
import * as v from "valibot";
import { insideDesktopHost } from "@client/host/bridge";
import { takeHandedFiles } from "@client/host/services/sources";
import { handedFiles, type HandedFile } from "./records";

export type FileRoute = "drop" | "chooser" | "handed";

/** Tells the Windows web view's relay which files the page received; ignored elsewhere. */
export const FILES_REACHED_EVENT = "orvalen:files-reached";

/** Each file takes the first entry of its name and size that no file before it took. */
export function matchHandedFiles(files: readonly File[], handed: readonly HandedFile[]): Array<HandedFile | undefined> {
  const left = [...handed];
  return files.map((file) => {
    const at = left.findIndex((entry) => entry.name === file.name && entry.size === file.size);
    return at === -1 ? undefined : left.splice(at, 1)[0];
  });
}

export async function claimHandedFiles(files: readonly File[], route: FileRoute): Promise<Array<HandedFile | undefined>> {
  const none = files.map(() => undefined);
  if (!insideDesktopHost() || files.length === 0) return none;
  if (route !== "handed") {
    window.dispatchEvent(new CustomEvent(FILES_REACHED_EVENT, { detail: { route, files: [...files] } }));
  }
  try {
    const answer = v.safeParse(handedFiles, await takeHandedFiles());
    return answer.success ? matchHandedFiles(files, answer.output) : none;
  } catch {
    // Without the host's ids the files are ingested all the same, only their source
    // cannot be opened later.
    return none;
  }
}

// Files the host hands to the page: a watched folder's, or files brought back after a
// restart. The host announces them with an event; in the Windows web view the event
// carries their handles, elsewhere the page opens a file chooser, which the host fills.
import * as v from "valibot";
import { handOverSources } from "@client/host/services/sources";
import { handBacks, type HandBack } from "./records";

export const FILES_HANDED_EVENT = "orvalen:files-handed";

interface FileHandle {
  getFile(): Promise<File>;
}

function isFileHandle(value: unknown): value is FileHandle {
  return typeof value === "object" && value !== null && typeof (value as Partial<FileHandle>).getFile === "function";
}

/**
 * Whether a hand-over carries its files. When it does not, the page must open its file
 * chooser at once, still within the host's event: later the web view would refuse.
 */
export function handOverCarriesFiles(detail: unknown): boolean {
  return Array.isArray((detail as { handles?: unknown } | null)?.handles);
}

/** The files of a hand-over that carries them. */
export async function filesOfHandOver(detail: unknown): Promise<File[]> {
  const handles = (detail as { handles?: unknown } | null)?.handles;
  if (!Array.isArray(handles)) return [];
  return Promise.all(handles.filter(isFileHandle).map((handle) => handle.getFile()));
}

/**
 * Asks the host to hand back ingested files that are still there unchanged; each
 * answer says whether it did, or that the file moved or changed since.
 */
export async function handBackSources(sources: string[]): Promise<HandBack[]> {
  if (sources.length === 0) return [];
  const checked = v.safeParse(handBacks, await handOverSources(sources));
  return checked.success ? checked.output : sources.map((source) => ({ source, state: "unknown" as const }));
}

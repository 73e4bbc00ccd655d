// Files dropped onto the application window from other programs: the web view
// keeps them out of the drop event, so the host announces the drop with this event
// and fills the next file chooser with them.

export const FILES_DROPPED_EVENT = "orvalen:files-dropped";

export interface FilesDropped {
  /** Where the files landed, in the page's coordinates. */
  x: number;
  y: number;
}

export function isFilesDropped(detail: unknown): detail is FilesDropped {
  if (typeof detail !== "object" || detail === null) return false;
  const { x, y } = detail as Record<string, unknown>;
  return typeof x === "number" && typeof y === "number";
}

export function landedInside(rect: Pick<DOMRect, "left" | "top" | "right" | "bottom">, drop: FilesDropped): boolean {
  return drop.x >= rect.left && drop.x < rect.right && drop.y >= rect.top && drop.y < rect.bottom;
}

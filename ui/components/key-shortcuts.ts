// The page's own shortcuts, as the keys are named on a German keyboard.
import type { KeyboardEvent as ReactKeyboardEvent } from "react";
import type { KeyUse } from "./KeyHint";

export const SAVE_EDIT: KeyUse = { keys: "Strg+Enter", does: "speichert" };
export const CANCEL_EDIT: KeyUse = { keys: "Esc", does: "bricht ab" };
// The window's zoom (the host's, or the browser's outside it).
export const ZOOM_KEYS: readonly KeyUse[] = [
  { keys: "Strg+Plus/Minus", does: "zoomt" },
  { keys: "Strg+0", does: "setzt zurück" },
];

/** Ctrl (⌘ on a Mac keyboard) with `key` and no other modifier but Shift. */
export function isControlWith(event: KeyboardEvent | ReactKeyboardEvent, key: string): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === key.toLowerCase();
}

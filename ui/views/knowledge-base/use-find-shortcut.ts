import { useEffect, type RefObject } from "react";
import { isControlWith } from "@ui/components/key-shortcuts";
import type { KeyUse } from "@ui/components/KeyHint";

export const SEARCH_KEYS: readonly KeyUse[] = [
  { keys: "Strg+F", does: "springt in die Suche" },
  { keys: "Esc", does: "leert sie" },
];

// Ctrl+F, wherever the focus is while the view is shown, goes to the search field
// with its text selected, so that typing replaces it.
export function useFindShortcut(field: RefObject<HTMLInputElement | null>): void {
  useEffect(() => {
    function onKeyDown(event: KeyboardEvent) {
      if (!isControlWith(event, "f") || event.shiftKey || field.current === null) return;
      event.preventDefault();
      field.current.focus();
      field.current.select();
    }
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [field]);
}

import { useEffect, useRef, type RefObject } from "react";
import { FILES_DROPPED_EVENT, isFilesDropped, landedInside } from "./host-file-drop";

// Opens the chooser when the host announces files dropped onto `zone`; the host
// answers that chooser with the dropped files.
export function useHostFileDrops(zone: RefObject<HTMLElement | null>, openChooser: () => void): void {
  const open = useRef(openChooser);
  open.current = openChooser;
  useEffect(() => {
    function onFilesDropped(event: Event) {
      const detail = (event as CustomEvent<unknown>).detail;
      const element = zone.current;
      if (element && isFilesDropped(detail) && landedInside(element.getBoundingClientRect(), detail)) open.current();
    }
    window.addEventListener(FILES_DROPPED_EVENT, onFilesDropped);
    return () => window.removeEventListener(FILES_DROPPED_EVENT, onFilesDropped);
  }, [zone]);
}

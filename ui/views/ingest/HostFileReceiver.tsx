import { useEffect, useRef } from "react";
import {
  claimHandedFiles,
  FILES_HANDED_EVENT,
  filesOfHandOver,
  handOverCarriesFiles,
  type HandedFile,
} from "@client/sources";

interface HostFileReceiverProps {
  /** The files the host handed over, each with the host's entry for it. */
  onFiles: (files: File[], handed: Array<HandedFile | undefined>) => void;
}

// Takes the files the host hands to the page (a watched folder's, or files brought
// back after a restart): in the Windows web view they come with the host's event, in
// the Linux one through a file chooser that the page opens in answer and the host fills.
export function HostFileReceiver({ onFiles }: HostFileReceiverProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const deliver = useRef(onFiles);
  deliver.current = onFiles;

  useEffect(() => {
    function onHanded(event: Event) {
      const detail = (event as CustomEvent<unknown>).detail;
      // Opened within the host's event, as the web view allows a chooser only then.
      if (!handOverCarriesFiles(detail)) return chooser.current?.click();
      void filesOfHandOver(detail).then(receive);
    }
    window.addEventListener(FILES_HANDED_EVENT, onHanded);
    return () => window.removeEventListener(FILES_HANDED_EVENT, onHanded);
  }, []);

  async function receive(files: File[]) {
    if (files.length === 0) return;
    deliver.current(files, await claimHandedFiles(files, "handed"));
  }

  return (
    <input
      ref={chooser}
      type="file"
      multiple
      hidden
      data-host-files
      onChange={(event) => {
        void receive(Array.from(event.target.files ?? []));
        event.target.value = "";
      }}
    />
  );
}

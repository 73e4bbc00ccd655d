// Turns the download's channel messages into progress fractions.
import type { DownloadProgressEvent } from "@client/host/services/updater";
import type { UpdateProgress } from "./offer";

const count = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);

// Without a usable total nothing is reported until "Finished" says 1. The messages
// come from the host, so a missing member counts as 0 rather than as a fault.
export function progressReporter(progress?: UpdateProgress): (event: DownloadProgressEvent) => void {
  let received = 0;
  let total = 0;
  return (event) => {
    switch (event.event) {
      case "Started":
        total = count(event.data?.contentLength);
        break;
      case "Progress":
        received += count(event.data?.chunkLength);
        if (total > 0) progress?.(Math.min(1, received / total));
        break;
      case "Finished":
        progress?.(1);
        break;
    }
  };
}

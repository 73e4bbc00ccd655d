// Asks the desktop host once whether a newer release exists. The host's service
// modules are loaded on first use, not with the start-up script.
import { asClientFailure } from "@client/failure";
import { insideDesktopHost } from "@client/host/bridge";
import type { UpdateOffer, UpdateProgress } from "./offer";
import { progressReporter } from "./progress";

const updaterService = () => import("@client/host/services/updater");
const processService = () => import("@client/host/services/process");

const nothingToInstall = async (): Promise<void> => {};

// Nothing when no check was possible: outside the host, a module that does not load,
// or any failure of the check. The banner then simply stays hidden.
export async function checkForUpdate(): Promise<UpdateOffer | undefined> {
  if (!insideDesktopHost()) return undefined;
  try {
    const { checkUpdate } = await updaterService();
    const metadata = await checkUpdate();
    if (metadata === null) return { available: false, install: nothingToInstall };
    const offer: UpdateOffer = {
      available: true,
      version: metadata.version,
      install: (progress) => installUpdate(metadata.rid, progress),
    };
    if (typeof metadata.body === "string") offer.notes = metadata.body;
    return offer;
  } catch {
    return undefined;
  }
}

async function installUpdate(rid: number, progress?: UpdateProgress): Promise<void> {
  try {
    const { downloadAndInstall } = await updaterService();
    await downloadAndInstall(rid, progressReporter(progress));
    // Reached where the host survives the installation (Linux); on Windows the host
    // has ended by now and the installer starts the new version.
    const { restartApplication } = await processService();
    await restartApplication();
  } catch (reason) {
    throw asClientFailure(reason, "host");
  }
}

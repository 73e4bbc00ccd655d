// The result of an update check as the update banner sees it.

/** Receives the download's progress as a fraction from 0 to 1. */
export type UpdateProgress = (fraction: number) => void;

export type UpdateOffer =
  | {
      available: false;
      /** Nothing to install: completes at once. */
      install(progress?: UpdateProgress): Promise<void>;
    }
  | {
      available: true;
      /** The new release's version, canonical (no leading "v"). */
      version: string;
      notes?: string;
      /**
       * Has the host download, verify and install the release, then restarts the
       * application. Fails with the host's text. Where the host ends itself to let
       * the installer run, it never completes.
       */
      install(progress?: UpdateProgress): Promise<void>;
    };

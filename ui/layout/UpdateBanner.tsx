import { useEffect, useId, useRef, useState } from "react";
import { checkForUpdate, type UpdateOffer } from "@client/update";
import { IconButton } from "@ui/components/IconButton";
import { scorePercent } from "@ui/components/score-percent";
import { focusableAfter, focusDropped, useFocusIntent } from "@ui/components/use-focus-intent";
import { installFailureText, progressLabel, versionLine } from "./update-banner-texts";
import styles from "./UpdateBanner.module.css";

type AvailableOffer = Extract<UpdateOffer, { available: true }>;

// The bar across the top of the main layout that offers a newer release. It asks once,
// when it is created, and takes no room unless an update is offered and not put off.
export function UpdateBanner() {
  const [offer, setOffer] = useState<AvailableOffer>();
  const [installing, setInstalling] = useState(false);
  const [percentage, setPercentage] = useState(0);
  const [error, setError] = useState<string>();
  const [dismissed, setDismissed] = useState(false);
  const banner = useRef<HTMLDivElement>(null);
  const installButton = useRef<HTMLButtonElement>(null);
  const progress = useRef<HTMLSpanElement>(null);
  const versionId = useId();
  const focusAfter = useFocusIntent();

  useEffect(() => {
    let alive = true;
    void checkForUpdate().then((found) => {
      if (alive && found?.available) setOffer(found);
    });
    return () => {
      alive = false;
    };
  }, []);

  // The percentage stays from an earlier attempt until the new download reports.
  // The progress takes the place of the buttons, and the focus with it; a failed
  // attempt gives the focus back to the button, which is described by the failure.
  function install(update: AvailableOffer) {
    focusAfter(() => (focusDropped() ? progress.current : null));
    setInstalling(true);
    setError(undefined);
    update.install((fraction) => setPercentage(scorePercent(fraction))).then(
      () => {}, // the application is restarting: the bar stays as it is
      (reason: unknown) => {
        focusAfter(() => (focusDropped() ? installButton.current : null));
        setError(installFailureText(reason));
        setInstalling(false);
      },
    );
  }

  // The bar goes with its button: the focus moves on to what followed the bar.
  function putOff() {
    const successor = banner.current && focusableAfter(banner.current);
    setDismissed(true);
    successor?.focus();
  }

  if (!offer || dismissed) return null;

  return (
    <div ref={banner} className={styles.banner} role="region" aria-label="Update verfügbar">
      <span className={styles.title}>Update verfügbar</span>
      <span id={versionId} className={styles.version}>
        {versionLine(offer.version, error)}
      </span>
      <div className={styles.actions}>
        {installing ? (
          <span ref={progress} className={styles.progress} tabIndex={-1}>
            {progressLabel(percentage)}
          </span>
        ) : (
          <>
            <button
              ref={installButton}
              type="button"
              className={styles.install}
              aria-describedby={versionId}
              onClick={() => install(offer)}
            >
              Jetzt aktualisieren
            </button>
            <IconButton glyph="×" label="Später" className={styles.later} onClick={putOff} />
          </>
        )}
      </div>
    </div>
  );
}

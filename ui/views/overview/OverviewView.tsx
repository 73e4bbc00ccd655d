import { useEffect, useState } from "react";
import { failureKind, failureText } from "@client/backend";
import { ActionNotice } from "@ui/components/ActionNotice";
import { CapsText } from "@ui/components/CapsText";
import { incompleteListingText } from "@ui/components/listing-texts";
import type { ViewKey } from "@ui/components/navigation";
import { PartialNotice } from "@ui/components/PartialNotice";
import { SignInNeededNotice } from "@ui/components/SignInNeededNotice";
import { TokenKeptNotice } from "@ui/components/TokenKeptNotice";
import { VIEW_ICONS } from "@ui/components/view-icons";
import { ActionTile } from "./ActionTile";
import { countFigures } from "./count-figures";
import { takeOverviewCalls, type OverviewFacts } from "./overview-calls";
import { backendFigure, greeting, signInNeededOf, statusFooter, statusLines } from "./overview-figures";
import styles from "./OverviewView.module.css";
import { StatCard } from "./StatCard";
import { StatusRow } from "./StatusRow";

interface OverviewViewProps {
  /** Empty until the main layout has read the settings. */
  email: string;
  onNavigate: (key: ViewKey) => void;
  /** Signs out, so that the login view asks for a token the backend takes. */
  onSignInAgain?: () => void;
}

const RECOUNT = "Beim nächsten Öffnen der Übersicht wird neu gezählt.";

// Only reads. The figures show as soon as their own call has answered, and stay
// true: a count still growing or stopped short says so, a refused token is one
// notice with the way to sign in again, and a backend out of reach leads to the
// connection view. Answers arriving after the view was left are dropped.
export function OverviewView({ email, onNavigate, onSignInAgain }: OverviewViewProps) {
  const [facts, setFacts] = useState<OverviewFacts>({});
  useEffect(() => takeOverviewCalls(setFacts), []);

  const { health, healthFailure, diagnostics, listing } = facts;
  const signInNeeded = signInNeededOf(listing?.failure, facts.diagnosticsFailure);
  const backend = backendFigure(health, healthFailure, signInNeeded);
  const counts = countFigures(listing);
  const openConnection = () => onNavigate("connection");
  const countNotice = (() => {
    if (!listing || signInNeeded || failureKind(listing.failure) === "unreachable") return "";
    if (listing.state === "failed" && listing.units.length === 0) {
      return "Die Wissens-Einheiten konnten nicht gezählt werden: " + failureText(listing.failure) + ". " + RECOUNT;
    }
    return incompleteListingText(listing, listing.units.length, RECOUNT);
  })();

  return (
    <div className={styles.column}>
      <h1 className={styles.greeting}>{greeting(email)}</h1>
      <p className={styles.subtitle}>Orvalen Studio — Material wird geprüftes Wissen.</p>
      <TokenKeptNotice />

      <div className={styles.stats}>
        <StatCard label="Wissens-Einheiten" value={counts.units.value} hint={counts.units.hint} />
        <StatCard label="Quellen" value={counts.sources.value} hint={counts.sources.hint} />
        <StatCard label="Backend" value={backend.value} valueColor={backend.color} hint={backend.hint} />
      </div>
      {signInNeeded ? (
        <SignInNeededNotice kind={signInNeeded} onSignInAgain={onSignInAgain} onOpenConnection={openConnection} />
      ) : (
        healthFailure && (
          <ActionNotice
            heading={
              failureKind(healthFailure) === "unreachable"
                ? "Sorterra ist nicht erreichbar."
                : "Sorterra antwortet nicht wie erwartet."
            }
            detail={failureText(healthFailure)}
            actions={[{ label: "Zur Verbindung", onClick: openConnection }]}
          />
        )
      )}
      <PartialNotice text={countNotice} />
      <PartialNotice text={listing?.leftOut ?? ""} />

      <div className={styles.tiles}>
        <ActionTile
          title="Wissen einspielen"
          desc="Video, PDF, Office, Bild oder Text ablegen → prüfen → übernehmen."
          icon={VIEW_ICONS.video}
          onClick={() => onNavigate("video")}
        />
        <ActionTile
          title="Wissensdatenbank"
          desc="Gespeichertes Wissen durchsuchen, ansehen, bearbeiten, löschen."
          icon={VIEW_ICONS.kb}
          onClick={() => onNavigate("kb")}
        />
      </div>

      {diagnostics && (
        <section className={styles.status} aria-label="System-Status">
          <div className={styles.statusHeading}>
            <CapsText text="System-Status" />
          </div>
          <div className={styles.statusRows}>
            {statusLines(diagnostics).map((line, index) => (
              <StatusRow key={index} {...line} />
            ))}
          </div>
          <div className={styles.statusFooter}>{statusFooter(diagnostics)}</div>
        </section>
      )}
    </div>
  );
}

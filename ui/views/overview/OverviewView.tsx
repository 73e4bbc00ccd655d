import { useEffect, useState } from "react";
import { CapsText } from "@ui/components/CapsText";
import type { DiagnosticsInfo, HealthInfo } from "@client/backend";
import type { ViewKey } from "@ui/components/navigation";
import { PartialNotice } from "@ui/components/PartialNotice";
import { TokenKeptNotice } from "@ui/components/TokenKeptNotice";
import { VIEW_ICONS } from "@ui/components/view-icons";
import { ActionTile } from "./ActionTile";
import { takeOverviewCalls } from "./overview-calls";
import { backendFigure, countFigure, greeting, sourceCount, statusFooter, statusLines } from "./overview-figures";
import styles from "./OverviewView.module.css";
import { StatCard } from "./StatCard";
import { StatusRow } from "./StatusRow";

interface OverviewViewProps {
  /** Empty until the main layout has read the settings. */
  email: string;
  onNavigate: (key: ViewKey) => void;
}

interface Counts {
  units: number;
  sources: number;
  /** The notice on listed units left out of the counts as unreadable, or "". */
  leftOut: string;
}

// Only reads, and shows no failure messages: a failure shows as "offline", as
// zero counts, or as no status panel. Units it cannot read are counted as in the
// other lists: left out, with their notice.
export function OverviewView({ email, onNavigate }: OverviewViewProps) {
  const [health, setHealth] = useState<HealthInfo>();
  const [healthFailed, setHealthFailed] = useState(false);
  const [counts, setCounts] = useState<Counts>();
  const [diagnostics, setDiagnostics] = useState<DiagnosticsInfo>();

  // The three calls start together (at start, already before this view was drawn),
  // and each figure shows as soon as its own answer is in. Answers arriving after the
  // view was left are dropped.
  useEffect(() => {
    let alive = true;
    const calls = takeOverviewCalls();
    calls.health.then(
      (info) => {
        if (alive) setHealth(info);
      },
      () => {
        if (alive) setHealthFailed(true);
      },
    );
    calls.diagnostics.then(
      (info) => {
        if (alive) setDiagnostics(info);
      },
      () => {}, // the panel stays hidden
    );
    calls.list.then(
      ({ items, leftOut }) => {
        if (alive) setCounts({ units: items.length, sources: sourceCount(items), leftOut });
      },
      () => {
        if (alive) setCounts({ units: 0, sources: 0, leftOut: "" });
      },
    );
    return () => {
      alive = false;
    };
  }, []);

  const backend = backendFigure(health, healthFailed);

  return (
    <div className={styles.column}>
      <h1 className={styles.greeting}>{greeting(email)}</h1>
      <p className={styles.subtitle}>Orvalen Studio — Material wird geprüftes Wissen.</p>
      <TokenKeptNotice />

      <div className={styles.stats}>
        <StatCard label="Wissens-Einheiten" value={countFigure(counts?.units)} hint="in der Knowledge Base" />
        <StatCard label="Quellen" value={countFigure(counts?.sources)} hint="eingespielte Dateien" />
        <StatCard label="Backend" value={backend.value} valueColor={backend.color} hint={backend.hint} />
      </div>
      <PartialNotice text={counts?.leftOut ?? ""} />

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

import type { KnowledgeUnit } from "@client/backend";
import { CapsText } from "@ui/components/CapsText";
import { SourceLink } from "@ui/components/SourceLink";
import { sourcesHeading } from "./ask-texts";
import styles from "./SourceList.module.css";

interface SourceListProps {
  sources: readonly KnowledgeUnit[];
}

// Sources may repeat a unit, so boxes are told apart by their place.
export function SourceList({ sources }: SourceListProps) {
  return (
    <section aria-label="Quellen">
      <div className={styles.heading}>
        <CapsText text={sourcesHeading(sources.length)} />
      </div>
      <div className={styles.boxes}>
        {sources.map((unit, index) => (
          <div key={index} className={styles.box}>
            {unit.source?.source_name && <div className={styles.file}>{unit.source.source_name}</div>}
            <SourceLink unit={unit} />
            {unit.question && <div className={styles.question}>{unit.question}</div>}
            <div className={styles.text}>{unit.text}</div>
          </div>
        ))}
      </div>
    </section>
  );
}

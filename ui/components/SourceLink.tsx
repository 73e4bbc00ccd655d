import { useEffect, useState } from "react";
import type { KnowledgeUnit } from "@client/backend";
import { failureText } from "@client/failure";
import { openUnitSource, sourceOfUnit, type SourceOfUnit } from "@client/sources";
import styles from "./SourceLink.module.css";
import { OPEN_SOURCE_TEXT, openFailedText, pageToOpen, sourcePlace, sourcePlaceText, sourceStateText } from "./source-link";

interface SourceLinkProps {
  unit: KnowledgeUnit;
}

// Beside a unit's source name: the place in the source that the backend named, and
// "Quelle öffnen" while this machine's file is where and as it was ingested; a file
// moved or changed since says so instead. The file is looked at again whenever the
// window gets the focus back (the user may have moved it meanwhile).
export function SourceLink({ unit }: SourceLinkProps) {
  const place = sourcePlace(unit);
  const placeText = sourcePlaceText(place);
  const [source, setSource] = useState<SourceOfUnit>();
  const [failure, setFailure] = useState("");

  useEffect(() => {
    let live = true;
    const look = () => void sourceOfUnit(unit.id).then((found) => live && setSource(found));
    look();
    window.addEventListener("focus", look);
    return () => {
      live = false;
      window.removeEventListener("focus", look);
    };
  }, [unit.id]);

  async function open() {
    setFailure("");
    try {
      await openUnitSource(unit.id, pageToOpen(unit, place));
    } catch (reason) {
      setFailure(openFailedText(failureText(reason)));
      setSource(await sourceOfUnit(unit.id));
    }
  }

  const stateText = source ? sourceStateText(source.state) : "";
  if (placeText === "" && !source && failure === "") return null;
  return (
    <span className={styles.source} data-source-link>
      {placeText !== "" && <span className={styles.place}>{placeText}</span>}
      {source?.state === "present" && (
        <button type="button" className={styles.open} title={source.name} onClick={() => void open()}>
          {OPEN_SOURCE_TEXT}
        </button>
      )}
      {stateText !== "" && <span className={styles.gone}>{stateText}</span>}
      {failure !== "" && (
        <span className={styles.failure} role="alert">
          {failure}
        </span>
      )}
    </span>
  );
}

import { Fragment } from "react";
import styles from "./KeyHint.module.css";

/** A key (as printed on a German keyboard) and what it does there. */
export interface KeyUse {
  keys: string;
  does: string;
}

interface KeyHintProps {
  uses: readonly KeyUse[];
  /** The user's margins and placement. */
  className?: string;
  id?: string;
}

// A short line naming the keys that work where it stands, so that nobody has to
// guess them; always on screen, it covers nothing.
export function KeyHint({ uses, className, id }: KeyHintProps) {
  return (
    <p id={id} className={className ? `${styles.hint} ${className}` : styles.hint}>
      {uses.map((use, index) => (
        <Fragment key={use.keys}>
          {index > 0 && " · "}
          <kbd className={styles.key}>{use.keys}</kbd> {use.does}
        </Fragment>
      ))}
    </p>
  );
}

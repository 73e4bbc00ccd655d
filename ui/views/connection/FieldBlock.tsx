import type { ReactNode } from "react";
import { CapsText } from "@ui/components/CapsText";
import styles from "./FieldBlock.module.css";

interface FieldBlockProps {
  label: string;
  /** The id of the field, which the label names. */
  htmlFor: string;
  children: ReactNode;
}

export function FieldBlock({ label, htmlFor, children }: FieldBlockProps) {
  return (
    <div className={styles.block}>
      <label className={styles.label} htmlFor={htmlFor}>
        <CapsText text={label} />
      </label>
      {children}
    </div>
  );
}

import { useId, type ReactNode } from "react";
import { LineIcon } from "@ui/components/LineIcon";
import styles from "./NavItem.module.css";

interface NavItemProps {
  label: string;
  active: boolean;
  onClick: () => void;
  /** The shapes of one drawing of VIEW_ICONS. */
  icon: ReactNode;
  /** A line under the label on the view's work (the ingest queue's counts), or nothing. */
  note?: ReactNode;
}

// The note stands under the button, not in it: the item's name stays its label, and
// the note describes it.
export function NavItem({ label, active, onClick, icon, note }: NavItemProps) {
  const noteId = useId();
  return (
    <>
      <button
        type="button"
        className={active ? `${styles.item} ${styles.active}` : styles.item}
        aria-current={active ? "page" : undefined}
        aria-describedby={note === undefined ? undefined : noteId}
        onClick={onClick}
      >
        <LineIcon shapes={icon} size={16} />
        {label}
      </button>
      {note !== undefined && (
        <span id={noteId} className={styles.note}>
          {note}
        </span>
      )}
    </>
  );
}

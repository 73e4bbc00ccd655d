import type { ReactNode } from "react";
import { LineIcon } from "@ui/components/LineIcon";
import styles from "./NavItem.module.css";

interface NavItemProps {
  label: string;
  active: boolean;
  onClick: () => void;
  /** The shapes of one drawing of VIEW_ICONS. */
  icon: ReactNode;
}

export function NavItem({ label, active, onClick, icon }: NavItemProps) {
  return (
    <button
      type="button"
      className={active ? `${styles.item} ${styles.active}` : styles.item}
      aria-current={active ? "page" : undefined}
      onClick={onClick}
    >
      <LineIcon shapes={icon} size={16} />
      {label}
    </button>
  );
}

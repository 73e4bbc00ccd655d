import type { ReactNode } from "react";
import { LineIcon } from "@ui/components/LineIcon";
import styles from "./ActionTile.module.css";

interface ActionTileProps {
  title: string;
  desc: string;
  onClick: () => void;
  /** The shapes of one drawing of VIEW_ICONS. */
  icon: ReactNode;
}

export function ActionTile({ title, desc, onClick, icon }: ActionTileProps) {
  return (
    <button type="button" className={styles.tile} onClick={onClick}>
      <span className={styles.iconBox}>
        <LineIcon shapes={icon} size={18} />
      </span>
      <span>
        <span className={styles.title}>{title}</span>
        <span className={styles.desc}>{desc}</span>
      </span>
    </button>
  );
}

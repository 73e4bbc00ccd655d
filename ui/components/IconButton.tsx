import type { Ref } from "react";
import styles from "./IconButton.module.css";
import { useTooltip } from "./use-tooltip";

interface IconButtonProps {
  /** One glyph ("×", "✎", "🗑"). */
  glyph: string;
  /** The tooltip, which is also the button's name for assistive technology. */
  label: string;
  /** The user's size and spacing. */
  className: string;
  onClick: () => void;
  /** For handing the focus back to the button after what it opened closes. */
  ref?: Ref<HTMLButtonElement>;
}

export function IconButton({ glyph, label, className, onClick, ref }: IconButtonProps) {
  const { anchor, tooltip } = useTooltip<HTMLButtonElement>(label, ref);
  return (
    <>
      <button {...anchor} type="button" className={`${styles.button} ${className}`} aria-label={label} onClick={onClick}>
        {glyph}
      </button>
      {tooltip}
    </>
  );
}

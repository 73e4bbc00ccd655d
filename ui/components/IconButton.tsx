import styles from "./IconButton.module.css";

interface IconButtonProps {
  /** One glyph ("×", "✎", "🗑"). */
  glyph: string;
  /** The tooltip, which is also the button's name for assistive technology. */
  label: string;
  /** The user's size and spacing. */
  className: string;
  onClick: () => void;
}

export function IconButton({ glyph, label, className, onClick }: IconButtonProps) {
  return (
    <button type="button" className={`${styles.button} ${className}`} title={label} aria-label={label} onClick={onClick}>
      {glyph}
    </button>
  );
}

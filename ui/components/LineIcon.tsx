import type { ReactNode } from "react";

interface LineIconProps {
  /** The shapes of one drawing on the 24 × 24 grid. */
  shapes: ReactNode;
  /** Drawn width and height in pixels. */
  size: number;
}

// Unfilled strokes in the current text colour, so the icon follows its item's colour.
export function LineIcon({ shapes, size }: LineIconProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.6}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {shapes}
    </svg>
  );
}

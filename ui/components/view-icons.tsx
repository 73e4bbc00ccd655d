// The line drawings of the views on a 24 × 24 grid, drawn by LineIcon. The
// overview's tiles reuse those of "video" and "kb".
import type { ReactNode } from "react";
import type { ViewKey } from "./navigation";

export const VIEW_ICONS: Record<ViewKey, ReactNode> = {
  // four rectangles forming a dashboard
  home: (
    <>
      <rect x="3" y="3" width="7" height="9" rx="1" />
      <rect x="14" y="3" width="7" height="5" rx="1" />
      <rect x="14" y="12" width="7" height="9" rx="1" />
      <rect x="3" y="16" width="7" height="5" rx="1" />
    </>
  ),
  // an arrow down into a tray
  video: (
    <>
      <path d="M12 3v12" />
      <path d="M8 11l4 4 4-4" />
      <rect x="4" y="17" width="16" height="4" rx="1" />
    </>
  ),
  // a database cylinder
  kb: (
    <>
      <ellipse cx="12" cy="5" rx="8" ry="3" />
      <path d="M4 5v6c0 1.7 3.6 3 8 3s8-1.3 8-3V5" />
      <path d="M4 11v6c0 1.7 3.6 3 8 3s8-1.3 8-3v-6" />
    </>
  ),
  // a speech bubble with a question mark; the round line caps turn the empty line into its dot
  ask: (
    <>
      <path d="M21 15a2 2 0 0 1-2 2H7l-4 4V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2z" />
      <path d="M9.1 9a2.5 2.5 0 0 1 4.9.5c0 1.5-2 2-2 2" />
      <line x1="12" y1="14.5" x2="12" y2="14.5" />
    </>
  ),
  // a line through two small circles
  connection: (
    <>
      <path d="M4 12h16" />
      <circle cx="8" cy="12" r="2" />
      <circle cx="16" cy="12" r="2" />
    </>
  ),
};

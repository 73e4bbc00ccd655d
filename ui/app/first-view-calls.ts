import { beginOverviewCalls } from "@ui/views/overview/overview-calls";
import type { DrawnStart } from "./first-view";

// What a start can begin before the first view is drawn: a signed-in user sees the
// overview first, whose backend calls need only the settings, which they read
// together with the start's own reading.
export function beginFirstView(drawn: DrawnStart): void {
  if (drawn.view === "layout") beginOverviewCalls();
}

// The overview's three backend calls. A signed-in start begins them as soon as the
// settings are known, while the page is still drawing the layout, and the overview
// created first takes them over; every later overview asks anew.
import {
  fetchDiagnostics,
  listUnits,
  probeHealth,
  type DiagnosticsInfo,
  type HealthInfo,
  type KnowledgeUnit,
  type ReadList,
} from "@client/backend";

/** The list call's size: the unit count is the length of this list. */
const LISTED_UNITS = 1000;

export interface OverviewCalls {
  health: Promise<HealthInfo>;
  diagnostics: Promise<DiagnosticsInfo>;
  list: Promise<ReadList<KnowledgeUnit>>;
}

let begunAtStart: OverviewCalls | undefined;

function startCalls(): OverviewCalls {
  return { health: probeHealth(), diagnostics: fetchDiagnostics(), list: listUnits(LISTED_UNITS, 0) };
}

/** Begins the calls for the overview that a signed-in start shows first. */
export function beginOverviewCalls(): void {
  const calls = startCalls();
  // A failure waits for the view, which shows it; it is no unhandled rejection meanwhile.
  for (const call of Object.values(calls)) (call as Promise<unknown>).catch(() => {});
  begunAtStart = calls;
}

/** The calls begun at start, taken once; else the three calls, started now. */
export function takeOverviewCalls(): OverviewCalls {
  const calls = begunAtStart ?? startCalls();
  begunAtStart = undefined;
  return calls;
}

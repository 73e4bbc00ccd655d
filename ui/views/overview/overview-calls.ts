// The overview's three calls, started together; each fact is handed on as soon as
// its own answer is in. A plain function, so that the calls can start before the
// view is drawn: a signed-in start begins them as soon as the settings are known,
// while the page is still drawing the layout, and the overview created first takes
// them over; every later overview asks anew.
import {
  asClientFailure,
  fetchDiagnostics,
  listAllUnits,
  probeHealth,
  type ClientFailure,
  type DiagnosticsInfo,
  type HealthInfo,
  type UnitListing,
} from "@client/backend";

export interface OverviewFacts {
  health?: HealthInfo;
  healthFailure?: ClientFailure;
  diagnostics?: DiagnosticsInfo;
  diagnosticsFailure?: ClientFailure;
  /** Every unit, for the counts: the listing as far as it has come. */
  listing?: UnitListing;
}

/** Starts the calls; answers a function that drops whatever arrives later and stops the listing. */
export function startOverviewCalls(onFacts: (facts: OverviewFacts) => void): () => void {
  let facts: OverviewFacts = {};
  let alive = true;
  const learn = (fact: OverviewFacts) => {
    if (!alive) return;
    facts = { ...facts, ...fact };
    onFacts(facts);
  };
  probeHealth().then(
    (health) => learn({ health }),
    (reason: unknown) => learn({ healthFailure: asClientFailure(reason) }),
  );
  fetchDiagnostics().then(
    (diagnostics) => learn({ diagnostics }),
    (reason: unknown) => learn({ diagnosticsFailure: asClientFailure(reason) }),
  );
  const listing = listAllUnits((listed) => learn({ listing: listed }));
  return () => {
    alive = false;
    listing.stop();
  };
}

type OnFacts = (facts: OverviewFacts) => void;

let begunAtStart: { facts: OverviewFacts; onFacts?: OnFacts; stop: () => void } | undefined;

/** Begins the calls for the overview that a signed-in start shows first. */
export function beginOverviewCalls(): void {
  const begun: { facts: OverviewFacts; onFacts?: OnFacts; stop: () => void } = { facts: {}, stop: () => {} };
  begun.stop = startOverviewCalls((facts) => {
    begun.facts = facts;
    begun.onFacts?.(facts);
  });
  begunAtStart = begun;
}

/** The calls begun at start, taken once with what they have learnt so far; else the calls, started now. */
export function takeOverviewCalls(onFacts: OnFacts): () => void {
  const begun = begunAtStart;
  begunAtStart = undefined;
  if (!begun) return startOverviewCalls(onFacts);
  begun.onFacts = onFacts;
  if (Object.keys(begun.facts).length > 0) onFacts(begun.facts);
  return begun.stop;
}

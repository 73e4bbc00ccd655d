// The overview's three calls, started together; each fact is handed on as soon as
// its own answer is in. A plain function, so that the calls can start before the
// view is drawn.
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

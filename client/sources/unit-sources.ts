// Where the file of a unit stands, asked of the host for many cards at once: the cards
// on screen ask as they appear, and one call answers all that asked in the same moment.
import * as v from "valibot";
import { hostBridge, type HostBridge } from "@client/host/bridge";
import { openSource, recordSourceUnits, sourceStatus } from "@client/host/services/sources";
import { sourcesOfUnits, type SourceOfUnit } from "./records";

// An answer stays good this long: a file moved meanwhile shows at the next look.
const KEPT_FOR_MS = 2000;
const BATCH_DELAY_MS = 10;

interface Known {
  at: number;
  answer: Promise<SourceOfUnit | undefined>;
}

interface Asking {
  known: Map<string, Known>;
  waiting: Map<string, (answer: SourceOfUnit | undefined) => void>;
  batch?: ReturnType<typeof setTimeout>;
}

// Per bridge: what one page learnt is never another's.
const askingBy = new WeakMap<HostBridge, Asking>();

function askingOf(bridge: HostBridge): Asking {
  let asking = askingBy.get(bridge);
  if (!asking) {
    asking = { known: new Map(), waiting: new Map() };
    askingBy.set(bridge, asking);
  }
  return asking;
}

function forget(unitIds: readonly string[]): void {
  const bridge = hostBridge();
  const known = bridge ? askingBy.get(bridge)?.known : undefined;
  for (const unit of unitIds) known?.delete(unit);
}

async function askHost(asked: Map<string, (answer: SourceOfUnit | undefined) => void>): Promise<void> {
  let answers: Record<string, SourceOfUnit> = {};
  try {
    const checked = v.safeParse(sourcesOfUnits, await sourceStatus([...asked.keys()]));
    if (checked.success) answers = checked.output;
  } catch {
    // A host that cannot tell offers nothing to open; the cards show what they hold.
  }
  for (const [unit, settle] of asked) settle(answers[unit]);
}

/** The file the unit came from, when this machine's host ingested it; else undefined. */
export function sourceOfUnit(unitId: string, now = Date.now()): Promise<SourceOfUnit | undefined> {
  const bridge = hostBridge();
  if (!bridge) return Promise.resolve(undefined);
  const asking = askingOf(bridge);
  const kept = asking.known.get(unitId);
  if (kept && now - kept.at < KEPT_FOR_MS) return kept.answer;
  const answer = new Promise<SourceOfUnit | undefined>((settle) => asking.waiting.set(unitId, settle));
  asking.known.set(unitId, { at: now, answer });
  asking.batch ??= setTimeout(() => {
    const asked = asking.waiting;
    asking.waiting = new Map();
    asking.batch = undefined;
    void askHost(asked);
  }, BATCH_DELAY_MS);
  return answer;
}

/** Opens the unit's file with the desktop's program for it, at `page` where it can. */
export async function openUnitSource(unitId: string, page?: number): Promise<void> {
  forget([unitId]);
  await openSource(unitId, page);
}

/** Notes committed units as coming from the ingested file `source`. */
export async function recordCommittedUnits(source: string, unitIds: string[]): Promise<void> {
  forget(unitIds);
  if (unitIds.length > 0) await recordSourceUnits(source, unitIds);
}

// The tags of the loaded units: the most used offered as chips, every other one
// reachable beside them.
import type { KnowledgeUnit } from "@client/backend";

export interface TagCount {
  tag: string;
  count: number;
}

/** Tags shown as chips; the rest are chosen from a list beside them. */
export const MAX_TAG_CHIPS = 24;

// Every occurrence counts, also a tag listed twice in one unit. Map keeps the
// order of first appearance and Array.prototype.sort is stable, so tags with
// equal counts stay in the order they were first met.
export function tagList(units: readonly KnowledgeUnit[]): TagCount[] {
  const counts = new Map<string, number>();
  for (const unit of units) {
    for (const tag of unit.tags ?? []) counts.set(tag, (counts.get(tag) ?? 0) + 1);
  }
  return [...counts].map(([tag, count]) => ({ tag, count })).sort((a, b) => b.count - a.count);
}

export interface TagOffer {
  chips: TagCount[];
  /** The tags beyond the chips, in the same order. */
  rest: TagCount[];
}

/**
 * The most used tags as chips, and the selected one among them too, wherever it
 * ranks, so that the selection shows and can be let go of; the others as the rest.
 */
export function tagOffer(tags: readonly TagCount[], selected: string | undefined): TagOffer {
  const chips = tags.slice(0, MAX_TAG_CHIPS);
  const rest = tags.slice(MAX_TAG_CHIPS);
  const at = rest.findIndex(({ tag }) => tag === selected);
  if (at < 0) return { chips, rest };
  return { chips: [...chips, rest[at]], rest: rest.filter((_, index) => index !== at) };
}

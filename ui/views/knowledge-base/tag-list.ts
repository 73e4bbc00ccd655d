// The tags offered as chips: the most frequent first.
import type { KnowledgeUnit } from "@client/backend";

export interface TagCount {
  tag: string;
  count: number;
}

const MAX_TAG_CHIPS = 24;

// Every occurrence counts, also a tag listed twice in one unit. Map keeps the
// order of first appearance and Array.prototype.sort is stable, so tags with
// equal counts stay in the order they were first met.
export function tagList(units: readonly KnowledgeUnit[]): TagCount[] {
  const counts = new Map<string, number>();
  for (const unit of units) {
    for (const tag of unit.tags ?? []) counts.set(tag, (counts.get(tag) ?? 0) + 1);
  }
  return [...counts]
    .map(([tag, count]) => ({ tag, count }))
    .sort((a, b) => b.count - a.count)
    .slice(0, MAX_TAG_CHIPS);
}

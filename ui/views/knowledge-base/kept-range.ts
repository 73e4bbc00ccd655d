// Which items a windowed list mounts: those in and near sight, plus every item that
// must outlive scrolling (a card being edited, awaiting confirmation or holding the
// keyboard focus), in list order and each once.
export function withKept(inSight: readonly number[], kept: readonly number[]): number[] {
  if (kept.length === 0) return [...inSight];
  return [...new Set([...inSight, ...kept])].sort((a, b) => a - b);
}

/** The positions in `items` of the kept keys; keys no longer listed are dropped. */
export function keptIndexes<T>(items: readonly T[], keyOf: (item: T) => string, kept: ReadonlySet<string>): number[] {
  if (kept.size === 0) return [];
  const indexes: number[] = [];
  items.forEach((item, index) => {
    if (kept.has(keyOf(item))) indexes.push(index);
  });
  return indexes;
}

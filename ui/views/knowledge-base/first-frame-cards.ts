// Which cards a keystroke's own frame renders. Mounting a card is the costly part of
// a keystroke that widens the list, so the frame mounts at most a few new cards: all
// cards already on screen stay (keeping focus and edit state), and the first new
// ones in list order fill the view. The rest follow in later, interruptible renders.
export function firstFrameCards<T>(
  shown: readonly T[],
  keyOf: (item: T) => string,
  mounted: ReadonlySet<string>,
  newCardBudget: number,
): readonly T[] {
  let budget = newCardBudget;
  let skipped = false;
  const rendered: T[] = [];
  for (const item of shown) {
    if (mounted.has(keyOf(item))) rendered.push(item);
    else if (budget > 0) {
      budget -= 1;
      rendered.push(item);
    } else skipped = true;
  }
  return skipped ? rendered : shown;
}

// Counts added files for the whole application run, so ids stay unique across
// visits to the ingest view, which itself forgets everything when it is left.

export function createCounter(): () => number {
  let value = 0;
  return () => ++value;
}

export const nextIngestNumber = createCounter();

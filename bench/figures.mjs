// Figures with their spread, shared by every benchmark that prints a budgeted line.

/** The value below which the fraction `p` of the values lies (nearest rank). */
export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

/**
 * Each sample of `measured` over the sample of `anchor` taken in the same round of an
 * alternated run: a change in the machine's load falls on both of a pair alike, so
 * the ratios scatter less than the samples themselves.
 */
export function pairedRatios(measured, anchor) {
  if (measured.length !== anchor.length || measured.length === 0) {
    throw new Error(`pairing needs as many samples on both sides (${measured.length} and ${anchor.length})`);
  }
  return measured.map((value, round) => value / anchor[round]);
}

/** A ratio of like with like: the median of the paired ratios, with their quartiles. */
export function pairedRatio(measured, anchor) {
  const ratios = pairedRatios(measured, anchor);
  return {
    ratio: percentile(ratios, 0.5),
    spread: `quartiles ${percentile(ratios, 0.25).toFixed(2)}–${percentile(ratios, 0.75).toFixed(2)} over ${ratios.length} alternated rounds`,
  };
}

/** Median with quartiles, for a row of the benchmark's own table. */
export function quartiles(values, unit, digits = 0) {
  const show = (p) => percentile(values, p).toFixed(digits);
  return `${show(0.5)} ${unit} (quartiles ${show(0.25)}–${show(0.75)}, n=${values.length})`;
}

/** p50 and p95 with the count, the spread of a time to the screen. */
export function tail(values, unit = "ms", digits = 1) {
  return `p50 ${percentile(values, 0.5).toFixed(digits)} / p95 ${percentile(values, 0.95).toFixed(digits)} ${unit}, n=${values.length}`;
}

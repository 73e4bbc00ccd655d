// A score between 0 and 1 (search relevance, duplicate similarity) as a whole
// percentage, halves upward.
// Rounding the product to ten places first takes away binary noise, so that
// 0.285 (28.499999999999996 after multiplying) counts as the half it stands for.
export function scorePercent(score: number): number {
  return Math.round(Number((score * 100).toFixed(10)));
}

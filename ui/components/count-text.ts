// A count with its noun in the form German needs: "1 Einheit", "0 Einheiten".
export function countText(count: number, singular: string, plural: string): string {
  return count + " " + (count === 1 ? singular : plural);
}

export const unitsText = (count: number) => countText(count, "Einheit", "Einheiten");

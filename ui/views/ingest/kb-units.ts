// Every unit of the knowledge base, for comparing a review with it: the listing of the
// client core to its end. Only a whole listing tells that a unit is not there.
import { ClientFailure, listAllUnits, type KnowledgeUnit } from "@client/backend";

export const SAME_PAGE_AGAIN = "Sorterra liefert beim Blättern dieselbe Seite erneut; die KB ließ sich nicht ganz lesen.";

export async function listEveryUnit(): Promise<readonly KnowledgeUnit[]> {
  const listing = await listAllUnits(() => {}).finished;
  if (listing.state === "complete") return listing.units;
  if (listing.state === "failed" && listing.failure) throw listing.failure;
  throw new ClientFailure("bad-answer", SAME_PAGE_AGAIN);
}

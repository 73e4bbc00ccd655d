// Every unit of the knowledge base, page after page until a page comes back short:
// what the ingest queue compares reviews with. A backend that ignores the offset
// (the same page again) is stopped, not followed for ever.
import { ClientFailure, listUnits, type KnowledgeUnit } from "@client/backend";

const PAGE = 500;

export const SAME_PAGE_AGAIN = "Sorterra liefert beim Blättern dieselbe Seite erneut; die KB ließ sich nicht ganz lesen.";

export async function listEveryUnit(): Promise<KnowledgeUnit[]> {
  const units: KnowledgeUnit[] = [];
  let firstOfLast: string | undefined;
  for (let offset = 0; ; offset += PAGE) {
    const page = (await listUnits(PAGE, offset)).items;
    if (page.length > 0 && offset > 0 && page[0].id === firstOfLast) {
      throw new ClientFailure("bad-answer", SAME_PAGE_AGAIN);
    }
    firstOfLast = page[0]?.id;
    units.push(...page);
    if (page.length < PAGE) return units;
  }
}

import { inWork, waitsForReview } from "./ingest-item";
import { useIngest } from "./ingest-context";
import { navNoteText } from "./queue-texts";

// The note under "Wissen einspielen": how many files are in work and how many wait
// for review; nothing while there are none.
export function IngestNavNote() {
  return useIngest((state) => navNoteText(state.items.filter(inWork).length, state.items.filter(waitsForReview).length));
}

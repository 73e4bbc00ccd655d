// The script that the page build inlines after the drawn views (see first-view-fill.ts).
import { startFacts } from "./first-view";
import { fillFirstView } from "./first-view-fill";

fillFirstView(document, startFacts());

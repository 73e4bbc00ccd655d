// A knowledge base behind the list call of the real loopback server (backend-server.ts):
// it answers `/curate?limit=&offset=` from its units as a backend does, refuses any
// other token, and can be told to misbehave page by page.
import type { KnowledgeUnit } from "@client/backend/records";
import { answerJson, answerText, type ArrivedRequest, type Route } from "./backend-server";

export interface AskedPage {
  limit: number;
  offset: number;
}

export interface PagedKnowledgeBase {
  /** Answers the list call; everything else is left to `other`. */
  route: Route;
  /** The stored units, newest first; a test may change them between pages. */
  units: KnowledgeUnit[];
  /** The pages asked for, in order. */
  asked: AskedPage[];
  /** The token it takes; any other gets 401. */
  token: string;
}

export interface PagedOptions {
  token?: string;
  /** Every page from the start, as a backend that ignores `offset` answers. */
  ignoreOffset?: boolean;
  /** Every unit, as a backend that ignores `limit` answers. */
  ignoreLimit?: boolean;
  /** The answer to the page of this index (0 for the first), instead of its units. */
  page?: (index: number, asked: AskedPage) => Route | undefined;
  /** Waited for after a page's units were taken and before they are sent. */
  beforeSending?: (index: number) => Promise<void> | void;
  /** The answer to every other request. */
  other?: Route;
}

/**
 * `count` units with the ids u1 … u<count>, unit 1 first; their texts name their
 * number. Every unit has the tag "alle" and one of t0 … t4, but every 40th (unit 1,
 * 41, 81, …) a rare tag "selten-0", "selten-1", … instead.
 */
export function numberedUnits(count: number): KnowledgeUnit[] {
  return Array.from({ length: count }, (_, i) => ({
    id: "u" + (i + 1),
    kind: "fakt",
    text: "Einheit Nummer " + (i + 1) + ".",
    question: null,
    tags: ["alle", i % 40 === 0 ? "selten-" + i / 40 : "t" + (i % 5)],
    source: { source_name: "quelle-" + (i % 40) + ".pdf" },
  }));
}

function askedPage(request: ArrivedRequest): AskedPage {
  const query = new URL(request.url, "http://backend").searchParams;
  return { limit: Number(query.get("limit") ?? 200), offset: Number(query.get("offset") ?? 0) };
}

export function pagedKnowledgeBase(units: KnowledgeUnit[], options: PagedOptions = {}): PagedKnowledgeBase {
  const other = options.other ?? answerText("", 404);
  const base: PagedKnowledgeBase = {
    units,
    asked: [],
    token: options.token ?? "tok",
    route: async (request, response) => {
      if (request.url.split("?")[0] !== "/curate") return other(request, response);
      if (request.headers["x-sorterra-token"] !== base.token) return answerText("Token ungültig", 401)(request, response);
      const asked = askedPage(request);
      const index = base.asked.push(asked) - 1;
      const instead = options.page?.(index, asked);
      if (instead) return instead(request, response);
      const from = options.ignoreOffset ? 0 : asked.offset;
      const to = options.ignoreLimit ? base.units.length : from + asked.limit;
      const page = base.units.slice(from, to);
      await options.beforeSending?.(index);
      return answerJson(page)(request, response);
    },
  };
  return base;
}

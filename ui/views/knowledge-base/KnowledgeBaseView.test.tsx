import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { KnowledgeUnit, SearchHit } from "@client/backend";
import { answerJson, answerText, type Route } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, held } from "@ui/test-support/backend";
import { KnowledgeBaseView } from "./KnowledgeBaseView";

// Every search the view starts, as it starts it: the view calls the client at once
// when the pause ends, so a search that should not have started shows here at once,
// and the answers can be awaited whole.
const searches = vi.hoisted(() => ({ queries: [] as string[], answers: [] as Promise<unknown>[] }));
beforeEach(() => {
  searches.queries.length = 0;
  searches.answers.length = 0;
});
vi.mock("@client/backend", async (importOriginal) => {
  const actual = await importOriginal<typeof import("@client/backend")>();
  return {
    ...actual,
    searchUnits: (q: string, limit?: number) => {
      const answer = actual.searchUnits(q, limit);
      searches.queries.push(q);
      searches.answers.push(answer);
      return answer;
    },
  };
});

interface SearchBody {
  q: string;
}

const unit = (id: string, text: string, members: Partial<KnowledgeUnit> = {}): KnowledgeUnit => ({
  id,
  kind: "fakt",
  text,
  question: null,
  ...members,
});

const A = unit("a", "Text: Nach drei Tagen nachfassen.", {
  tags: ["vertrieb", "email"],
  source: { source_name: "Leitfaden.pdf" },
});
const B = unit("b", "Text: Einwände ernst nehmen.", { question: "Wie behandle ich Einwände?", tags: ["vertrieb"] });
const C = unit("c", "Text: Über Monate wächst ein Team.", { tags: ["team"], source: { source_name: "TEAM-Aufbau.mp4" } });
const D = unit("d/2 x", "Text: Preise nie zuerst nennen.", { tags: ["vertrieb", "preis"] });
const UNITS = [A, B, C, D];

// The backend's routes by what the view asks for; anything else gets a 404.
type Call = "list" | "search" | "edit" | "delete" | "export";

function callOf(method: string, path: string): Call | undefined {
  if (path === "/curate") return "list";
  if (path === "/search") return "search";
  if (path === "/export") return "export";
  if (path.startsWith("/curate/")) return method === "PATCH" ? "edit" : "delete";
  return undefined;
}

function kbBackend(routes: Partial<Record<Call, Route>>): Route {
  return (request, response) => {
    const call = callOf(request.method, request.url.split("?")[0]);
    return (call && routes[call] ? routes[call] : answerText("", 404))(request, response);
  };
}

// Hits by the query that was sent.
const hitsFor =
  (table: Record<string, SearchHit[]>): Route =>
  (request, response) =>
    answerJson(table[(JSON.parse(request.body.toString()) as SearchBody).q] ?? [])(request, response);

const backend = backendForEachTest(answerJson([]));
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

// What the host saved in the download folder, by path.
let savedFiles = new Map<string, Uint8Array>();

async function renderView(routes: Partial<Record<Call, Route>> = {}, expectedCards = UNITS.length) {
  backend().route = kbBackend({ list: answerJson(UNITS), ...routes });
  savedFiles = new Map();
  installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok", downloads: savedFiles });
  render(<KnowledgeBaseView />);
  // A first load of hundreds of units may take over a second on a busy machine.
  await waitFor(() => expect(subtitle()).not.toBe("lädt…"), { timeout: 5000 });
  // Long lists are mounted over several frames; a query by role is too slow in jsdom
  // to poll for them, so it checks the count once they are there.
  await waitFor(() => expect(document.querySelectorAll("article")).toHaveLength(expectedCards), { timeout: 15000 });
  expect(cards()).toHaveLength(expectedCards);
  return userEvent.setup();
}

const cards = () => screen.queryAllByRole("article");
// Each card by its text; every text of the test units begins with "Text:".
const shownTexts = () => cards().map((card) => within(card).getByText(/^Text:/).textContent);
const textsOf = (...units: KnowledgeUnit[]) => units.map((u) => u.text);
const subtitle = () => screen.getByRole("heading", { name: "Wissensdatenbank" }).nextElementSibling!.textContent;
const searchField = () => screen.getByRole<HTMLInputElement>("textbox", { name: "Suche" });
const button = (name: string) => screen.queryByRole("button", { name });
const chips = () =>
  within(screen.getByRole("toolbar", { name: "Tags" }))
    .getAllByRole("button")
    .map((chip) => [chip.textContent, chip.getAttribute("aria-pressed")]);
const alertText = () => screen.queryByRole("alert")?.textContent;
const emptyLine = () => screen.queryByText(/^(Noch keine Einheiten|Kein Treffer)/)?.textContent;
const cardOf = (u: KnowledgeUnit) => screen.getByText(u.text).closest("article")!;
const arrived = (call: Call) =>
  backend().requests.filter((request) => callOf(request.method, request.url.split("?")[0]) === call);

describe("loading", () => {
  it("says lädt… while loading, and keeps the previous list through a failed reload", async () => {
    const firstLoad = held(answerJson(UNITS));
    backend().route = kbBackend({ list: firstLoad.route });
    installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
    render(<KnowledgeBaseView />);
    const user = userEvent.setup();

    expect(subtitle()).toBe("lädt…");
    expect(emptyLine()).toBeUndefined();
    firstLoad.release();
    await waitFor(() => expect(subtitle()).toBe("4 Wissens-Einheiten"));

    backend().route = kbBackend({ list: answerText("", 500) });
    await user.click(button("Aktualisieren")!);
    await waitFor(() => expect(alertText()).toBe("KB laden fehlgeschlagen (HTTP 500)"));
    expect(shownTexts()).toEqual(textsOf(...UNITS));

    // The next load clears the error as it starts.
    const reload = held(answerJson([A]));
    backend().route = kbBackend({ list: reload.route });
    await user.click(button("Aktualisieren")!);
    expect(alertText()).toBeUndefined();
    expect(subtitle()).toBe("lädt…");
    expect(shownTexts()).toEqual(textsOf(...UNITS));
    reload.release();
    await waitFor(() => expect(shownTexts()).toEqual(textsOf(A)));
  });

  it("shows the empty line and no export buttons for an empty base", async () => {
    await renderView({ list: answerJson([]) }, 0);

    expect(emptyLine()).toBe("Noch keine Einheiten in der KB. Spiele unter »Wissen einspielen« Material ein.");
    expect(subtitle()).toBe("0 Wissens-Einheiten");
    expect(button("↓ .md")).toBeNull();
    expect(button("↓ .json")).toBeNull();
    expect(button("Aktualisieren")).not.toBeNull();
    expect(screen.queryByRole("toolbar", { name: "Tags" })).toBeNull();
  });
});

describe("narrowing in mode text", () => {
  it.each<[string, KnowledgeUnit[], string]>([
    ["NACHFASSEN", [A], "1 von 4 Wissens-Einheiten"],
    ["team-aufbau", [C], "1 von 4 Wissens-Einheiten"], // only its file name holds it
    ["ÜBER", [C], "1 von 4 Wissens-Einheiten"],
    ["einwände?", [B], "1 von 4 Wissens-Einheiten"], // only its question holds it
    ["ein", [B, C], "2 von 4 Wissens-Einheiten"],
    ["  ", UNITS, "4 von 4 Wissens-Einheiten"],
  ])("%j keeps its units in list order", async (query, expected, line) => {
    const user = await renderView();
    await user.type(searchField(), query);

    expect(shownTexts()).toEqual(textsOf(...expected));
    expect(subtitle()).toBe(line);
    expect(searches.queries).toEqual([]);
  });

  it("shows the no-hit line when nothing matches", async () => {
    const user = await renderView();
    await user.type(searchField(), "xyz");
    expect(cards()).toEqual([]);
    expect(emptyLine()).toBe("Kein Treffer für die Suche.");
  });

  it("offers the tags as chips and narrows by tag first, then by text", async () => {
    const user = await renderView();
    expect(chips()).toEqual([
      ["alle", "true"],
      ["#vertrieb 3", "false"],
      ["#email 1", "false"],
      ["#team 1", "false"],
      ["#preis 1", "false"],
    ]);

    await user.click(button("#vertrieb 3")!);
    expect(shownTexts()).toEqual(textsOf(A, B, D));
    expect(subtitle()).toBe("3 Wissens-Einheiten");
    expect(chips().filter(([, pressed]) => pressed === "true")).toEqual([["#vertrieb 3", "true"]]);

    await user.type(searchField(), "ein");
    expect(shownTexts()).toEqual(textsOf(B));
    expect(subtitle()).toBe("1 von 4 Wissens-Einheiten");

    // The active chip lets go of its tag.
    await user.click(button("#vertrieb 3")!);
    expect(shownTexts()).toEqual(textsOf(B, C));
    expect(chips()[0]).toEqual(["alle", "true"]);

    await user.click(button("#team 1")!);
    expect(shownTexts()).toEqual(textsOf(C));
    await user.click(button("alle")!);
    expect(shownTexts()).toEqual(textsOf(B, C));
  });

  it("counts 7 of 120 for a query and 5 alone for a tag", async () => {
    const many = Array.from({ length: 120 }, (_, i) =>
      unit("u" + i, i % 17 === 3 ? "Text: Nachfassen " + i : "Text: Anderes " + i, { tags: i < 5 ? ["fünf"] : [] }),
    );
    const user = await renderView({ list: answerJson(many) }, 120);

    await user.type(searchField(), "nachfassen");
    expect(subtitle()).toBe("7 von 120 Wissens-Einheiten");
    await user.clear(searchField());
    await user.click(button("#fünf 5")!);
    expect(subtitle()).toBe("5 Wissens-Einheiten");
  });

  it("offers 24 tag chips after alle for 30 different tags", async () => {
    const tagged = Array.from({ length: 30 }, (_, i) => unit("u" + i, "Text: " + i, { tags: ["t" + i] }));
    await renderView({ list: answerJson(tagged) }, 30);
    expect(chips()).toHaveLength(25);
    expect(chips()[24]).toEqual(["#t23 1", "false"]);
  });

  it("keeps the selected tag through a change of mode and a reload", async () => {
    const user = await renderView();
    await user.click(button("#team 1")!);
    await user.click(button("Bedeutung")!);
    expect(screen.queryByRole("toolbar", { name: "Tags" })).toBeNull();

    await user.click(button("Text")!);
    await user.click(button("Aktualisieren")!);
    await waitFor(() => expect(subtitle()).toBe("1 Wissens-Einheit"));
    expect(shownTexts()).toEqual(textsOf(C));
    expect(button("#team 1")!.getAttribute("aria-pressed")).toBe("true");
  });

  it("still narrows by a selected tag that the reloaded list no longer has", async () => {
    const user = await renderView();
    await user.click(button("#team 1")!);
    backend().route = kbBackend({ list: answerJson([A, B]) });
    await user.click(button("Aktualisieren")!);

    await waitFor(() => expect(emptyLine()).toBe("Kein Treffer für die Suche."));
    expect(chips().filter(([, pressed]) => pressed === "true")).toEqual([]);
  });
});

// The search pause runs on faked setTimeout/clearTimeout only: requests and the
// bridge's answers need real time. Testing Library's waitFor and user-event wait
// on setTimeout, so while it is faked the field and buttons get plain events and
// answers are awaited with `until`.
async function inModeBedeutung(routes: Partial<Record<Call, Route>>) {
  const user = await renderView(routes);
  await user.click(button("Bedeutung")!);
  const realSetTimeout = globalThis.setTimeout;
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  // Until every search started so far has answered and the view has taken the answer.
  const settle = () =>
    act(async () => {
      await Promise.allSettled(searches.answers);
    });
  const pause = () => act(() => new Promise<void>((resolve) => realSetTimeout(resolve, 20)));
  return {
    advance: (ms: number) => act(() => vi.advanceTimersByTime(ms)),
    settle,
    until: async (check: () => void) => {
      for (let attempt = 1; ; attempt++) {
        try {
          return check();
        } catch (failure) {
          if (attempt === 200) throw failure;
          await pause();
        }
      }
    },
    type: (keys: string) => fireEvent.change(searchField(), { target: { value: searchField().value + keys } }),
    click: (name: string) => fireEvent.click(button(name)!),
    /** Back to real timers and user-event, once no pause is waiting. */
    asUser: () => {
      vi.useRealTimers();
      return userEvent.setup();
    },
  };
}

const sentQueries = () => arrived("search").map((request) => JSON.parse(request.body.toString()) as SearchBody);
const scores = () => cards().map((card) => within(card).queryByText(/% Treffer$/)?.textContent);

describe("search by meaning", () => {
  const HITS: Record<string, SearchHit[]> = {
    abc: [
      { unit: C, score: 0.734 },
      { unit: A, score: 0.5 },
    ],
    ab: [{ unit: B, score: 0.875 }],
  };

  it("shows no cards for an empty field, with the count of the loaded units", async () => {
    const { advance } = await inModeBedeutung({ search: hitsFor(HITS) });

    expect(searchField().placeholder).toBe("Frag nach Bedeutung… z.B. »Wie oft nachfassen?«");
    expect(cards()).toEqual([]);
    expect(emptyLine()).toBe("Kein Treffer für die Suche.");
    expect(subtitle()).toBe("4 Wissens-Einheiten");
    expect(screen.queryByRole("toolbar", { name: "Tags" })).toBeNull();
    await advance(1000);
    expect(searches.queries).toEqual([]);
  });

  it("sends one search for the trimmed query, 350 ms after the last key", async () => {
    const { advance, type, until } = await inModeBedeutung({ search: hitsFor(HITS) });
    for (const key of ["a", "b", "c", " "]) {
      type(key);
      expect(subtitle()).toBe("suche…");
      await advance(200);
    }
    await advance(149);
    expect(searches.queries).toEqual([]);
    expect(emptyLine()).toBeUndefined();

    await advance(1);
    await until(() => expect(subtitle()).toBe("2 Treffer (nach Bedeutung)"));
    expect(sentQueries()).toEqual([{ q: "abc", limit: 30 }]);
    expect(shownTexts()).toEqual(textsOf(C, A));
    expect(scores()).toEqual(["73% Treffer", "50% Treffer"]);
  });

  it("drops a slow answer to an older query that arrives after the newer one", async () => {
    const slow = held(hitsFor(HITS));
    let answeredSlowly = false;
    const { advance, settle, type, until } = await inModeBedeutung({
      search: async (request, response) => {
        if (arrived("search").length > 1) return hitsFor(HITS)(request, response);
        await slow.route(request, response);
        answeredSlowly = true;
      },
    });
    type("ab");
    await advance(350);
    await until(() => expect(arrived("search")).toHaveLength(1));

    type("c");
    await advance(350);
    await until(() => expect(shownTexts()).toEqual(textsOf(C, A)));
    expect(subtitle()).toBe("2 Treffer (nach Bedeutung)");

    slow.release();
    await until(() => expect(answeredSlowly).toBe(true));
    await settle();
    expect(sentQueries().map((body) => body.q)).toEqual(["ab", "abc"]);
    expect(shownTexts()).toEqual(textsOf(C, A));
    expect(subtitle()).toBe("2 Treffer (nach Bedeutung)");
  });

  it("drops the answer of a running search once the field is emptied", async () => {
    const slow = held(hitsFor(HITS));
    let answered = false;
    const { advance, settle, type, until } = await inModeBedeutung({
      search: async (request, response) => {
        await slow.route(request, response);
        answered = true;
      },
    });
    type("ab");
    await advance(350);
    await until(() => expect(arrived("search")).toHaveLength(1));

    fireEvent.change(searchField(), { target: { value: "" } });
    expect(subtitle()).toBe("4 Wissens-Einheiten");
    slow.release();
    await until(() => expect(answered).toBe(true));
    await settle();
    expect(cards()).toEqual([]);
    expect(subtitle()).toBe("4 Wissens-Einheiten");
  });

  it("cancels a waiting search when switching to Text, and searches anew when switching back", async () => {
    const { advance, type, click, until } = await inModeBedeutung({ search: hitsFor(HITS) });
    type("ab");
    await advance(350);
    await until(() => expect(shownTexts()).toEqual(textsOf(B)));

    type("c");
    await advance(100);
    click("Text");
    await advance(1000);
    expect(searches.queries).toEqual(["ab"]);
    expect(searchField().placeholder).toBe("Durchsuchen (Text, Frage, Quelle)…");
    expect(subtitle()).toBe("0 von 4 Wissens-Einheiten");

    // The earlier hits stay on screen until the new answer is in.
    click("Bedeutung");
    expect(shownTexts()).toEqual(textsOf(B));
    expect(subtitle()).toBe("suche…");
    await advance(350);
    await until(() => expect(shownTexts()).toEqual(textsOf(C, A)));
    expect(sentQueries().map((body) => body.q)).toEqual(["ab", "abc"]);
  });

  it("shows a failed search and keeps the previous hits", async () => {
    const { advance, type, until } = await inModeBedeutung({ search: hitsFor(HITS) });
    type("ab");
    await advance(350);
    await until(() => expect(shownTexts()).toEqual(textsOf(B)));

    backend().route = kbBackend({ search: answerText("Index fehlt", 500) });
    type("c");
    await advance(350);
    await until(() => expect(alertText()).toBe("Suche fehlgeschlagen (HTTP 500)"));
    expect(shownTexts()).toEqual(textsOf(B));
    expect(subtitle()).toBe("1 Treffer (nach Bedeutung)");
  });
});

describe("deleting", () => {
  it("moves the confirmation to the card asked last, and × takes it back", async () => {
    const user = await renderView();
    await user.click(within(cardOf(A)).getByRole("button", { name: "Löschen" }));
    expect(within(cardOf(A)).queryByRole("button", { name: /löschen$/ })).not.toBeNull();

    await user.click(within(cardOf(B)).getByRole("button", { name: "Löschen" }));
    expect(screen.getAllByRole("button", { name: /löschen$/ })).toHaveLength(1);
    expect(within(cardOf(B)).queryByRole("button", { name: /löschen$/ })).not.toBeNull();

    await user.click(within(cardOf(B)).getByRole("button", { name: "Abbrechen" }));
    expect(screen.queryAllByRole("button", { name: /löschen$/ })).toEqual([]);
    expect(arrived("delete")).toEqual([]);
  });

  it("deletes the unit by its encoded id and removes its card", async () => {
    const user = await renderView({ delete: answerText("", 204) });
    await user.click(within(cardOf(D)).getByRole("button", { name: "Löschen" }));
    await user.click(within(cardOf(D)).getByRole("button", { name: /löschen$/ }));

    await waitFor(() => expect(shownTexts()).toEqual(textsOf(A, B, C)));
    expect(arrived("delete").map((request) => [request.method, request.url])).toEqual([["DELETE", "/curate/d%2F2%20x"]]);
    expect(subtitle()).toBe("3 Wissens-Einheiten");
    expect(screen.queryByRole("button", { name: /löschen$/ })).toBeNull();
  });

  it("keeps the card in its confirm state when deleting fails", async () => {
    const user = await renderView({ delete: answerText("", 500) });
    await user.click(within(cardOf(A)).getByRole("button", { name: "Löschen" }));
    await user.click(within(cardOf(A)).getByRole("button", { name: /löschen$/ }));

    await waitFor(() => expect(alertText()).toBe("Löschen fehlgeschlagen (HTTP 500)"));
    expect(within(cardOf(A)).queryByRole("button", { name: /löschen$/ })).not.toBeNull();
    expect(shownTexts()).toEqual(textsOf(...UNITS));
  });

  it("removes the card from the hits at once in mode Bedeutung, and from the list", async () => {
    const search = await inModeBedeutung({
      search: hitsFor({ team: [{ unit: C, score: 0.9 }, { unit: A, score: 0.2 }] }),
      delete: answerText("", 204),
    });
    search.type("team");
    await search.advance(350);
    await search.until(() => expect(shownTexts()).toEqual(textsOf(C, A)));
    const user = search.asUser();

    await user.click(within(cardOf(C)).getByRole("button", { name: "Löschen" }));
    await user.click(within(cardOf(C)).getByRole("button", { name: /löschen$/ }));
    await waitFor(() => expect(shownTexts()).toEqual(textsOf(A)));
    expect(subtitle()).toBe("1 Treffer (nach Bedeutung)");

    await user.click(button("Text")!);
    await user.clear(searchField());
    expect(shownTexts()).toEqual(textsOf(A, B, D));
  });
});

describe("editing", () => {
  const editAnswer = (stored: Partial<KnowledgeUnit>): Route => answerJson(stored);

  it("sends the changes and shows what was stored, in the hits and in the list", async () => {
    const search = await inModeBedeutung({
      search: hitsFor({ einwand: [{ unit: B, score: 0.8 }] }),
      edit: editAnswer({ text: "Text: Gespeichert.", question: null }),
    });
    search.type("einwand");
    await search.advance(350);
    await search.until(() => expect(shownTexts()).toEqual(textsOf(B)));
    const user = search.asUser();

    await user.click(within(cardOf(B)).getByRole("button", { name: "Bearbeiten" }));
    const text = screen.getByRole("textbox", { name: "Text" });
    await user.clear(text);
    await user.type(text, "  Text: Neu. ");
    await user.clear(screen.getByRole("textbox", { name: "Frage" }));
    await user.click(button("Speichern")!);

    await waitFor(() => expect(shownTexts()).toEqual(["Text: Gespeichert."]));
    const [edit] = arrived("edit");
    expect([edit.method, edit.url, JSON.parse(edit.body.toString())]).toEqual([
      "PATCH",
      "/curate/b",
      { text: "Text: Neu.", question: null },
    ]);
    expect(screen.queryByText("Wie behandle ich Einwände?")).toBeNull();
    expect(scores()).toEqual(["80% Treffer"]);

    await user.click(button("Text")!);
    await user.clear(searchField());
    expect(shownTexts()).toEqual([A.text, "Text: Gespeichert.", C.text, D.text]);
  });

  it("keeps the card in edit mode when the edit fails", async () => {
    const user = await renderView({ edit: answerText("", 500) });
    await user.click(within(cardOf(A)).getByRole("button", { name: "Bearbeiten" }));
    await user.type(screen.getByRole("textbox", { name: "Text" }), " Mehr.");
    await user.click(button("Speichern")!);

    await waitFor(() => expect(alertText()).toBe("Bearbeiten fehlgeschlagen (HTTP 500)"));
    expect(screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Text" }).value).toBe(A.text + " Mehr.");
    expect(button("Speichern")!.hasAttribute("disabled")).toBe(false);
  });
});

describe("exporting", () => {
  it.each([
    ["Als Markdown exportieren – .md", "Als Markdown exportieren", "md", "orvalen-wissen.md"],
    ["Als JSON exportieren – .json", "Als JSON exportieren", "json", "orvalen-wissen.json"],
  ])("%s (%s) saves the %s export once and says where it went", async (name, tooltip, format, fileName) => {
    const user = await renderView({ export: answerText("# Wissen", 200) });
    expect(button(name)!.title).toBe(tooltip);
    await user.click(button(name)!);

    await waitFor(() => expect(screen.queryByText(/^Gespeichert unter/)?.textContent).toBe(
      "Gespeichert unter /home/anna/Downloads/" + fileName,
    ));
    expect(new TextDecoder().decode(savedFiles.get("/home/anna/Downloads/" + fileName))).toBe("# Wissen");
    expect(arrived("export").map((request) => request.url)).toEqual(["/export?format=" + format]);
    expect(alertText()).toBeUndefined();
    expect(button("Ordner öffnen")).not.toBeNull();
  });

  it("shows a failed export until the next load", async () => {
    const user = await renderView({ export: answerText("", 500) });
    await user.click(button("Als Markdown exportieren – .md")!);
    await waitFor(() => expect(alertText()).toBe("Export fehlgeschlagen (HTTP 500)"));

    await user.type(searchField(), "team");
    expect(alertText()).toBe("Export fehlgeschlagen (HTTP 500)");
    await user.click(button("Aktualisieren")!);
    expect(alertText()).toBeUndefined();
  });
});

// The knowledge base view against a misbehaving backend: a clear message, and the
// view goes on working.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { CONNECTION_BROKEN, NOT_A_LIST, NOT_JSON, type KnowledgeUnit } from "@client/backend";
import { breakOffAfter, manyUnits, neverAnswer } from "@client/test-support/bad-answers";
import { answerJson, answerText, type Route } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest } from "@ui/test-support/backend";
import { KnowledgeBaseView } from "./KnowledgeBaseView";

const UNITS: KnowledgeUnit[] = manyUnits(3);

const backend = backendForEachTest(answerText("", 404));

// The list call answers through `list`, deleting a unit succeeds.
function renderView(list: Route) {
  backend().route = (request, response) => {
    if (request.method === "DELETE") return answerText("", 200)(request, response);
    return list(request, response);
  };
  installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
  render(<KnowledgeBaseView />);
  return userEvent.setup();
}

const cards = () => screen.queryAllByRole("article");
const subtitle = () => screen.getByRole("heading", { name: "Wissensdatenbank" }).nextElementSibling!.textContent;
const alertText = () => screen.queryByRole("alert")?.textContent;
const refresh = () => screen.getByRole("button", { name: "Aktualisieren" });

describe("a list answer the view cannot use", () => {
  it.each<[string, Route, string]>([
    ["a body that is not JSON", answerText("<html>Wartung</html>", 200), NOT_JSON],
    ["an object instead of a list", answerJson({ units: UNITS }), NOT_A_LIST],
    ["a connection broken off mid-list", breakOffAfter('[{"id":"u0","kind":"fakt",', "application/json"), CONNECTION_BROKEN],
  ])("%s: shows its message, and the next load works", async (_case, bad, message) => {
    let answer = bad;
    const user = renderView((request, response) => answer(request, response));
    await waitFor(() => expect(alertText()).toBe(message));
    expect(subtitle()).toBe("nicht geladen");
    expect(screen.queryByText(/^Noch keine Einheiten/)).toBeNull();

    answer = answerJson(UNITS);
    await user.click(refresh());
    await waitFor(() => expect(cards()).toHaveLength(3));
    expect(alertText()).toBeUndefined();
  });
});

describe("a list with a unit the view cannot read", () => {
  it("shows the others and says which one was left out", async () => {
    renderView(answerJson([UNITS[0], { ...UNITS[1], tags: "a, b" }, { ...UNITS[2], tags: null }]));
    await waitFor(() => expect(cards()).toHaveLength(2));
    expect(screen.getByRole("status").textContent).toBe(
      "Sorterra hat 1 Eintrag in unerwarteter Form geschickt; er wird nicht gezeigt: [1].tags ist keine Liste von Texten",
    );
    expect(alertText()).toBeUndefined();
  });
});

describe("a backend that ignores limit and offset", () => {
  it("sends 100,000 units every time: the view holds, shows and narrows the first 500, and says why", async () => {
    renderView(answerJson(manyUnits(100_000)));
    // Sending and parsing the 100,000 twice takes a while; a generous deadline, no speed claim.
    await waitFor(() => expect(subtitle()).toBe("500 geladene Wissens-Einheiten"), { timeout: 30_000 });
    expect(cards()).toHaveLength(500);
    expect(within(cards().at(-1)!).getByText(/^Text:/).textContent).toBe("Text: Einheit 499");
    expect(backend().requests.map((request) => request.url)).toEqual([
      "/curate?limit=500&offset=0",
      "/curate?limit=500&offset=500",
    ]);
    expect(screen.getByRole("status").textContent).toMatch(/^Nur die ersten 500 Wissens-Einheiten sind geladen: Sorterra schickte ab Nr\. 501 dieselben/);

    // "Einheit 42" and "Einheit 420" to "Einheit 429".
    fireEvent.change(screen.getByRole("textbox", { name: "Suche" }), { target: { value: "einheit 42" } });
    await waitFor(() => expect(cards()).toHaveLength(11));
    expect(subtitle()).toBe("11 von 500 geladenen Wissens-Einheiten");
  }, 60_000);
});

describe("a reload that is never answered", () => {
  it("keeps the list on screen, and narrowing and deleting go on", async () => {
    let list: Route = answerJson(UNITS);
    const user = renderView((request, response) => list(request, response));
    await waitFor(() => expect(cards()).toHaveLength(3));

    list = neverAnswer;
    await user.click(refresh());
    expect(subtitle()).toBe("lädt…");

    await user.type(screen.getByRole("textbox", { name: "Suche" }), "einheit 1");
    await waitFor(() => expect(cards()).toHaveLength(1));
    const card = cards()[0];
    await user.click(within(card).getByRole("button", { name: "Löschen" }));
    await user.click(within(card).getByRole("button", { name: /löschen$/ }));
    await waitFor(() => expect(cards()).toHaveLength(0));
    expect(backend().requests.filter((request) => request.method === "DELETE").map((request) => request.url)).toEqual([
      "/curate/u1",
    ]);
    expect(subtitle()).toBe("lädt…");
    expect(alertText()).toBeUndefined();
  });
});

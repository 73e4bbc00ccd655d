// The knowledge base view against a real loopback backend holding 1,234 units that
// pages them by limit and offset: every unit reachable, the true count, and what a
// listing that stops short or a refused token leaves on screen.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { answerText } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { numberedUnits, pagedKnowledgeBase, type PagedOptions } from "@client/test-support/paged-units";
import { backendForEachTest } from "@ui/test-support/backend";
import { KnowledgeBaseView } from "./KnowledgeBaseView";

const backend = backendForEachTest(answerText("", 404));

// Deleting succeeds; everything else is the list call.
function renderView(options: PagedOptions = {}) {
  const base = pagedKnowledgeBase(numberedUnits(1234), {
    ...options,
    other: (request, response) => {
      if (request.method !== "DELETE") return answerText("", 404)(request, response);
      base.units = base.units.filter((unit) => "/curate/" + unit.id !== request.url);
      return answerText("", 204)(request, response);
    },
  });
  backend().route = base.route;
  installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
  const onSignInAgain = vi.fn();
  const onNavigate = vi.fn();
  render(<KnowledgeBaseView onSignInAgain={onSignInAgain} onNavigate={onNavigate} />);
  return { base, onSignInAgain, onNavigate, user: userEvent.setup() };
}

// Holds the page of this index until released.
function holdPage(index: number) {
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  return { beforeSending: (page: number) => (page === index ? held : undefined), release: () => release() };
}

const subtitle = () => screen.getByRole("heading", { name: "Wissensdatenbank" }).nextElementSibling!.textContent;
const progressLine = () => screen.queryByText(/werden geladen|neu geladen/)?.textContent;
const notices = () => screen.queryAllByRole("status").map((notice) => notice.textContent);
const alerts = () => screen.queryAllByRole("alert").map((alert) => alert.textContent);
const cardTexts = () => screen.queryAllByRole("article").map((card) => within(card).getByText(/^Einheit Nummer/).textContent);
const searchFor = (text: string) => fireEvent.change(screen.getByRole("textbox", { name: "Suche" }), { target: { value: text } });
// Rendering over a thousand cards in jsdom takes seconds on a busy machine.
const LONG = { timeout: 20_000 };

describe("every unit reachable", () => {
  it("shows the first page while the rest arrive, then the true count, and finds unit 1,100", async () => {
    const second = holdPage(1);
    renderView({ beforeSending: second.beforeSending });

    await waitFor(() => expect(subtitle()).toBe("bisher 500 Wissens-Einheiten"), LONG);
    expect(progressLine()).toBe("Weitere Wissens-Einheiten werden geladen … (500 bisher)");
    expect(cardTexts()).toHaveLength(500);
    second.release();

    await waitFor(() => expect(subtitle()).toBe("1234 Wissens-Einheiten"), LONG);
    expect(progressLine()).toBeUndefined();
    expect(notices()).toEqual([]);
    searchFor("nummer 1100");
    await waitFor(() => expect(cardTexts()).toEqual(["Einheit Nummer 1100."]), LONG);
    expect(subtitle()).toBe("1 von 1234 Wissens-Einheiten");
  }, 60_000);

  it("reaches a rare tag beyond the chips, and a card's tag narrows to it", async () => {
    const { user } = renderView();
    await waitFor(() => expect(subtitle()).toBe("1234 Wissens-Einheiten"), LONG);

    // "alle" and t0 … t4 lead; 31 tags "selten-…" are used once each, and the
    // chips end at "selten-17".
    const chips = () => within(screen.getByRole("toolbar", { name: "Tags" }));
    expect(chips().getAllByRole("button", { name: /^#selten-/ }).at(-1)!.textContent).toBe("#selten-17 1");
    await user.selectOptions(chips().getByRole("combobox", { name: "Weitere Tags (13)" }), "selten-30");
    await waitFor(() => expect(cardTexts()).toEqual(["Einheit Nummer 1201."]), LONG);
    expect(chips().getByRole("button", { name: "#selten-30 1" }).getAttribute("aria-pressed")).toBe("true");
    expect(chips().getByRole("combobox", { name: "Weitere Tags (12)" })).toBeTruthy();

    await user.click(chips().getByRole("button", { name: "#selten-30 1" }));
    await waitFor(() => expect(cardTexts()).toHaveLength(1234), LONG);
    await user.click(within(screen.getAllByRole("article")[1]).getByRole("button", { name: /^#t1 – / }));
    await waitFor(() => expect(subtitle()).toBe("247 Wissens-Einheiten"), LONG);
    expect(chips().getByRole("button", { name: "#t1 247" }).getAttribute("aria-pressed")).toBe("true");
  }, 60_000);

  it("loses no unit when one is deleted while later pages arrive", async () => {
    const second = holdPage(1);
    const { base, user } = renderView({ beforeSending: second.beforeSending });
    await waitFor(() => expect(subtitle()).toBe("bisher 500 Wissens-Einheiten"), LONG);

    const card = screen.getByText("Einheit Nummer 10.").closest("article")!;
    await user.click(within(card).getByRole("button", { name: "Löschen" }));
    await user.click(within(card).getByRole("button", { name: /löschen$/ }));
    await waitFor(() => expect(base.units).toHaveLength(1233));
    second.release();

    await waitFor(() => expect(subtitle()).toBe("1233 Wissens-Einheiten"), LONG);
    expect(screen.queryByText("Einheit Nummer 10.")).toBeNull();
    searchFor("nummer 501.");
    await waitFor(() => expect(cardTexts()).toEqual(["Einheit Nummer 501."]), LONG);
  }, 60_000);
});

describe("a listing that stops short", () => {
  it("keeps the first two pages when the third fails and says what is missing, until a reload loads all", async () => {
    let failThird = true;
    const { user } = renderView({ page: (index) => (index === 2 && failThird ? answerText("", 500) : undefined) });

    await waitFor(() => expect(subtitle()).toBe("1000 geladene Wissens-Einheiten"), LONG);
    expect(cardTexts()).toHaveLength(1000);
    expect(notices()).toEqual([
      "Nur die ersten 1000 Wissens-Einheiten sind geladen: ab Nr. 1001 fehlen alle, das Laden schlug fehl " +
        "(KB laden fehlgeschlagen (HTTP 500)). »Aktualisieren« versucht es erneut.",
    ]);
    expect(alerts()).toEqual([]);

    failThird = false;
    await user.click(screen.getByRole("button", { name: "Aktualisieren" }));
    expect(subtitle()).toBe("lädt…");
    await waitFor(() => expect(subtitle()).toBe("1234 Wissens-Einheiten"), LONG);
    expect(notices()).toEqual([]);
  }, 60_000);

  it("stops with a notice when the backend ignores offset", async () => {
    const { base } = renderView({ ignoreOffset: true });

    await waitFor(() => expect(subtitle()).toBe("500 geladene Wissens-Einheiten"), LONG);
    expect(base.asked).toEqual([
      { limit: 500, offset: 0 },
      { limit: 500, offset: 500 },
    ]);
    expect(notices()).toEqual([
      "Nur die ersten 500 Wissens-Einheiten sind geladen: Sorterra schickte ab Nr. 501 dieselben Einheiten " +
        "noch einmal (es übergeht »offset«), darum wurde das Laden angehalten. Ob es weitere gibt, ist unbekannt.",
    ]);
  }, 60_000);
});

describe("a refused token", () => {
  const REFUSED = /^Sorterra hat das Token abgelehnt\./;

  it("shows one notice with the way to sign in again, never an empty knowledge base", async () => {
    const { base, onSignInAgain, onNavigate, user } = renderView();
    base.token = "ein-anderes";

    await waitFor(() => expect(alerts()).toEqual([expect.stringMatching(REFUSED)]));
    expect(screen.queryByText(/^Noch keine Einheiten/)).toBeNull();
    expect(screen.queryByText(/HTTP 401/)).toBeNull();
    expect(subtitle()).toBe("nicht geladen");

    await user.click(screen.getByRole("button", { name: "Neu anmelden" }));
    expect(onSignInAgain).toHaveBeenCalledTimes(1);
    await user.click(screen.getByRole("button", { name: "Zur Verbindung" }));
    expect(onNavigate).toHaveBeenCalledWith("connection");
  });

  it("is said when the token is revoked later, the list loaded before staying", async () => {
    const { base, user } = renderView();
    await waitFor(() => expect(subtitle()).toBe("1234 Wissens-Einheiten"), LONG);

    base.token = "widerrufen";
    await user.click(screen.getByRole("button", { name: "Aktualisieren" }));
    await waitFor(() => expect(alerts()).toEqual([expect.stringMatching(REFUSED)]), LONG);
    expect(cardTexts()).toHaveLength(1234);
  }, 60_000);
});

// The overview's counts against a real loopback backend holding 1,234 units that
// pages them by limit and offset: the true count, a count still growing or stopped
// short said as such, and never a "0" for a token the backend refuses.
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { answerJson, answerText } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { numberedUnits, pagedKnowledgeBase, type PagedOptions } from "@client/test-support/paged-units";
import { backendForEachTest, byPath, HEALTH } from "@ui/test-support/backend";
import { OverviewView } from "./OverviewView";
import { aDiagnostics } from "@ui/test-support/diagnostics";

const backend = backendForEachTest(answerText("", 404));

function renderOverview(options: PagedOptions = {}) {
  const base = pagedKnowledgeBase(numberedUnits(1234), {
    ...options,
    other: byPath({ "/health": answerJson(HEALTH), "/diagnostics": answerJson(aDiagnostics({})) }),
  });
  backend().route = base.route;
  installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
  const onNavigate = vi.fn();
  const onSignInAgain = vi.fn();
  render(<OverviewView email="anna@orvalen.de" onNavigate={onNavigate} onSignInAgain={onSignInAgain} />);
  return { base, onNavigate, onSignInAgain };
}

const figures = () =>
  ["Wissens-Einheiten", "Quellen", "Backend"].map((label) => {
    const [, value, hint] = [...screen.getByText(label).parentElement!.parentElement!.children].map((child) => child.textContent);
    return [value, hint];
  });

describe("counting every unit", () => {
  it("counts page by page, saying so, up to the true count", async () => {
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    renderOverview({ beforeSending: (index) => (index === 1 ? held : undefined) });

    await waitFor(() => expect(figures()[0]).toEqual(["500+", "wird noch gezählt …"]));
    release();
    await waitFor(() =>
      expect(figures()).toEqual([
        ["1234", "in der Knowledge Base"],
        ["40", "eingespielte Dateien"],
        ["verbunden", "sorterra 1.4.0 · Sink sqlite"],
      ]),
    );
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each<[string, PagedOptions, string, RegExp]>([
    ["the third page fails", { page: (index) => (index === 2 ? answerText("", 500) : undefined) }, "1000+", /^Nur die ersten 1000 .* \(KB laden fehlgeschlagen \(HTTP 500\)\)\. Beim nächsten Öffnen/],
    ["the backend ignores offset", { ignoreOffset: true }, "500+", /^Nur die ersten 500 .* dieselben Einheiten noch einmal/],
  ])("says the count is incomplete when %s", async (_case, options, count, notice) => {
    renderOverview(options);
    await waitFor(() => expect(figures()[0]).toEqual([count, "nicht vollständig gezählt"]));
    expect(screen.getByRole("status").textContent).toMatch(notice);
  });
});

describe("a refused token", () => {
  it("shows one notice with the way to sign in again, and no count", async () => {
    const { base, onNavigate, onSignInAgain } = renderOverview();
    base.token = "widerrufen";

    await waitFor(() => expect(figures()[2]).toEqual(["Token abgelehnt", "sorterra 1.4.0 · Sink sqlite"]));
    await waitFor(() => expect(figures()[0]).toEqual(["–", "Token abgelehnt"]));
    expect(figures()[1]).toEqual(["–", "Token abgelehnt"]);
    const notice = within(screen.getByRole("alert"));
    expect(notice.getByText("Sorterra hat das Token abgelehnt.")).toBeTruthy();
    expect(screen.queryByText("0")).toBeNull();

    const user = userEvent.setup();
    await user.click(notice.getByRole("button", { name: "Neu anmelden" }));
    expect(onSignInAgain).toHaveBeenCalledTimes(1);
    await user.click(notice.getByRole("button", { name: "Zur Verbindung" }));
    expect(onNavigate).toHaveBeenCalledWith("connection");
  });
});

import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { IngestItem } from "./ingest-item";
import { ReviewPanel } from "./ReviewPanel";
import { aHint, anItem, aUnit } from "@ui/test-support/ingest-records";

function renderPanel(changes: Partial<IngestItem>) {
  const handlers = {
    onCommit: vi.fn(),
    onDiscardUnit: vi.fn(),
    onEditUnit: vi.fn(),
    onKeepUnit: vi.fn(),
    onRemove: vi.fn(),
    onCancel: vi.fn(),
    onRetry: vi.fn(),
    onRecheck: vi.fn(),
  };
  const view = render(<ReviewPanel item={anItem(changes)} {...handlers} />);
  const rerender = (next: Partial<IngestItem>) => view.rerender(<ReviewPanel item={anItem(next)} {...handlers} />);
  return { ...handlers, rerender, user: userEvent.setup() };
}

const panel = () => within(screen.getByRole("region", { name: "bericht.pdf" }));
// What the panel shows below its header.
const body = () =>
  [...screen.getByRole("region").children]
    .slice(1)
    .map((child) => child.textContent)
    .join(" | ");

describe("the body by status", () => {
  const units = [aUnit("u1"), aUnit("u2")];
  it.each<[string, Partial<IngestItem>, string]>([
    ["queued", { status: "queued" }, "In der Warteschlange…"],
    ["being sent", { status: "processing", progress: "Start…", sent: 0.42 }, "gesendet 42 % von 2 kB | Abbrechen"],
    ["processing with a label", { status: "processing", progress: "Frame 4/20", sent: 1 }, "Frame 4/20 | Abbrechen"],
    ["processing without a label", { status: "processing", sent: 1 }, "Wird ausgelesen & destilliert… | Abbrechen"],
    ["error", { status: "error", error: "Kein Ergebnis erhalten.", units }, "Kein Ergebnis erhalten. | Erneut versuchen"],
    ["error without the file", { status: "error", error: "Kein Ergebnis erhalten.", file: undefined }, "Kein Ergebnis erhalten."],
    ["stopped", { status: "cancelled" }, "Abgebrochen: Die Datei wurde nicht fertig verarbeitet. | Erneut versuchen"],
    ["never sent", { status: "unsent", error: "Nicht gesendet.", file: undefined }, "Nicht gesendet."],
    [
      "unclear, while asking the knowledge base",
      { status: "unclear", checking: true, units },
      "Die Antwort auf die Übernahme kam nicht an. Die KB wird gefragt, ob die Einheiten angekommen sind…",
    ],
    [
      "unclear, the knowledge base not reached",
      { status: "unclear", error: "Ob die Übernahme angekommen ist, ließ sich nicht prüfen: offline", units },
      "Ob die Übernahme angekommen ist, ließ sich nicht prüfen: offline | Erneut prüfen",
    ],
    ["committed", { status: "committed", added: 2, units }, "✓ 2 Einheiten in der Knowledge Base."],
    [
      "committed without some of its units",
      { status: "committed", added: 2, units, notice: "1 Einheit nicht übernommen, da schon in der KB." },
      "✓ 2 Einheiten in der Knowledge Base.1 Einheit nicht übernommen, da schon in der KB.",
    ],
    ["ready", { status: "ready", units }, "faktText u1✎×faktText u2✎× | In KB übernehmen (2)Verwerfen"],
    ["committing", { status: "committing", units }, "faktText u1×faktText u2× | Übernehme…Verwerfen"],
    [
      "ready after a failed commit",
      { status: "ready", error: "Sink nicht erreichbar", units },
      "Sink nicht erreichbar Die Prüfung bleibt erhalten; „In KB übernehmen“ versucht es erneut. | faktText u1✎×faktText u2✎× | In KB übernehmen (2)Verwerfen",
    ],
  ])("%s", (_case, changes, expected) => {
    renderPanel(changes);
    expect(body()).toBe(expected);
  });

  it.each<[string, Partial<IngestItem>, boolean]>([
    ["processing", { status: "processing" }, true],
    ["queued", { status: "queued" }, false],
  ])("shows the spinner only while %s", (_case, changes, spins) => {
    renderPanel(changes);
    expect(panel().getByRole("status").querySelector(".spin") !== null).toBe(spins);
  });
});

describe("the header", () => {
  it("names the file and removes the item through ×", async () => {
    const { user, onRemove } = renderPanel({ status: "queued" });
    await user.click(panel().getByRole("button", { name: "Aus Liste entfernen" }));
    expect(onRemove).toHaveBeenCalledTimes(1);
  });

  it.each<[string, Partial<IngestItem>, string]>([
    ["every count known", { pages: 3, rejected: 2 }, "2 Einheiten · 3 Seite(n)/Frame(s) · 2 wörtliche Passage(n) verworfen (copyright-sicher)"],
    ["no count known", { pages: null, rejected: null }, "2 Einheiten · Seitenzahl unbekannt · verworfene wörtliche Passagen: unbekannt"],
  ])("says which counts the backend gave: %s", (_case, counts, expected) => {
    renderPanel({ status: "ready", units: [aUnit("u1"), aUnit("u2")], ...counts });
    expect(document.getElementById(screen.getByRole("region").getAttribute("aria-labelledby")!)!.nextElementSibling!.textContent).toBe(
      expected,
    );
  });

  it("counts duplicates only among the units still proposed", () => {
    renderPanel({
      status: "ready",
      units: [aUnit("u1"), aUnit("u2")],
      duplicates: [aHint("u1"), aHint("u1"), aHint("gone")],
      pages: 3,
    });
    expect(panel().getByText(/bereits in der KB$/).textContent).toBe(" · 1 bereits in der KB");
    expect(panel().getByText(/sinngemäß/).textContent).toMatch(/^1 Einheit ist /);
  });
});

describe("the review body", () => {
  const units = ["u1", "u2", "u3", "u4"].map((id) => aUnit(id));

  it("discards exactly the duplicate units, in unit order", async () => {
    const { user, onDiscardUnit } = renderPanel({ status: "ready", units, duplicates: [aHint("u4"), aHint("u2")] });
    await user.click(panel().getByRole("button", { name: "Duplikate entfernen" }));
    expect(onDiscardUnit.mock.calls).toEqual([["u2"], ["u4"]]);
  });

  it("hands the keeping of a marked unit back to the view", async () => {
    const { user, onKeepUnit, rerender } = renderPanel({ status: "ready", units, duplicates: [aHint("u2")] });
    const keep = () => panel().getByRole("button", { name: "Trotzdem übernehmen" });
    expect(keep().getAttribute("aria-pressed")).toBe("false");
    await user.click(keep());
    rerender({ status: "ready", units, duplicates: [aHint("u2")], kept: ["u2"] });
    expect(keep().getAttribute("aria-pressed")).toBe("true");
    await user.click(keep());
    expect(onKeepUnit.mock.calls).toEqual([["u2", true], ["u2", false]]);
  });

  it("hands commit, discard and edit back to the view", async () => {
    const { user, onCommit, onDiscardUnit, onEditUnit } = renderPanel({ status: "ready", units });
    await user.click(panel().getByRole("button", { name: "In KB übernehmen (4)" }));
    await user.click(panel().getAllByRole("button", { name: "Einheit verwerfen" })[2]);
    await user.click(panel().getAllByRole("button", { name: "Bearbeiten" })[1]);
    await user.click(panel().getByRole("button", { name: "Speichern" }));

    expect(onCommit).toHaveBeenCalledTimes(1);
    expect(onDiscardUnit.mock.calls).toEqual([["u3"]]);
    expect(onEditUnit.mock.calls).toEqual([["u2", { text: "Text u2", question: null }]]);
  });

  it("keeps a card in edit mode when the item starts committing, and its save still reaches the view", async () => {
    const { user, rerender, onEditUnit } = renderPanel({ status: "ready", units });
    await user.click(panel().getAllByRole("button", { name: "Bearbeiten" })[0]);
    rerender({ status: "committing", units });

    expect(panel().getByRole("button", { name: "Übernehme…" })).toHaveProperty("disabled", true);
    expect(panel().queryAllByRole("button", { name: "Bearbeiten" })).toHaveLength(0);
    expect(panel().getAllByRole("button", { name: "Einheit verwerfen" })).toHaveLength(3);
    await user.type(panel().getByRole("textbox", { name: "Text" }), "!");
    await user.click(panel().getByRole("button", { name: "Speichern" }));
    expect(onEditUnit.mock.calls).toEqual([["u1", { text: "Text u1!", question: null }]]);
  });

  it("keeps each card's edit state with its unit when a unit before it goes", async () => {
    const { user, rerender } = renderPanel({ status: "ready", units });
    await user.click(panel().getAllByRole("button", { name: "Bearbeiten" })[2]);
    await user.type(panel().getByRole("textbox", { name: "Text" }), " geändert");
    rerender({ status: "ready", units: units.filter((unit) => unit.id !== "u1") });

    expect(panel().getByRole("textbox", { name: "Text" })).toHaveProperty("value", "Text u3 geändert");
    expect(panel().getAllByRole("article")).toHaveLength(3);
  });
});

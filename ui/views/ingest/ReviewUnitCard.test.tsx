import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { DuplicateHint, KnowledgeUnit } from "@client/backend";
import { ReviewUnitCard } from "./ReviewUnitCard";
import { aHint, aUnit } from "@ui/test-support/ingest-records";

function renderCard(unit: KnowledgeUnit, options: { dup?: DuplicateHint; editable?: boolean; kept?: boolean } = {}) {
  const onDiscard = vi.fn();
  const onSave = vi.fn();
  const onKeep = vi.fn();
  const card = (next: KnowledgeUnit) => (
    <ReviewUnitCard
      unit={next}
      dup={options.dup}
      kept={options.kept ?? false}
      editable={options.editable ?? true}
      onDiscard={onDiscard}
      onSave={onSave}
      onKeep={onKeep}
    />
  );
  const view = render(card(unit));
  return { onDiscard, onSave, onKeep, rerender: (next: KnowledgeUnit) => view.rerender(card(next)), user: userEvent.setup() };
}

const button = (name: string) => screen.queryByRole("button", { name });
const field = (name: string) => screen.queryByRole("textbox", { name });

describe("view mode", () => {
  it.each([
    [null, null],
    ["", null],
    ["Was gilt?", "Was gilt?"],
  ])("question %j shows %j above the text", (question, shown) => {
    renderCard(aUnit("u1", { question, text: "Es gilt." }));
    const lines = [...screen.getByRole("article").children].map((child) => child.textContent);
    expect(lines.slice(1, -1)).toEqual(shown === null ? ["Es gilt."] : [shown, "Es gilt."]);
  });

  it.each([
    [true, ["Bearbeiten", "Einheit verwerfen"]],
    [false, ["Einheit verwerfen"]],
  ])("editable %s offers %j", (editable, labels) => {
    renderCard(aUnit("u1"), { editable });
    expect(screen.getAllByRole("button").map((entry) => entry.getAttribute("aria-label"))).toEqual(labels);
  });

  it("marks a duplicate with its percentage and the stored text", () => {
    renderCard(aUnit("u1"), { dup: aHint("u1", 0.875, "Schon da.") });
    const badge = screen.getByText("≈ bereits in KB (88%)");
    expect(badge.getAttribute("title")).toBe("Ähnlich zu bereits Gespeichertem: Schon da.");
    expect(screen.getByRole("article").getAttribute("data-duplicate")).toBe("true");
  });

  it("discards at once", async () => {
    const { user, onDiscard } = renderCard(aUnit("u1"));
    await user.click(button("Einheit verwerfen")!);
    expect(onDiscard).toHaveBeenCalledTimes(1);
  });
});

describe("edit mode", () => {
  it("shows the kind, both fields for a question, and no discard button", async () => {
    const { user } = renderCard(aUnit("u1", { kind: "faq", question: "Wer?", text: "Anna." }));
    await user.click(button("Bearbeiten")!);

    expect(screen.getByText("faq · bearbeiten")).toBeTruthy();
    expect(field("Frage")).toHaveProperty("value", "Wer?");
    expect(field("Frage")!.getAttribute("placeholder")).toBe("Frage (leer = normaler Fakt)");
    expect(field("Text")).toHaveProperty("value", "Anna.");
    expect(button("Einheit verwerfen")).toBeNull();
  });

  it("keeps the question field while an emptied question is being edited", async () => {
    const { user, onSave } = renderCard(aUnit("u1", { question: "Wer?" }));
    await user.click(button("Bearbeiten")!);
    await user.clear(field("Frage")!);
    expect(field("Frage")).not.toBeNull();
    await user.click(button("Speichern")!);
    expect(onSave).toHaveBeenCalledWith({ text: "Text u1", question: null });
  });

  it.each([
    ["", true],
    ["   ", true],
    [" x ", false],
  ])("text %j: Speichern disabled %s", async (text, disabled) => {
    const { user } = renderCard(aUnit("u1"));
    await user.click(button("Bearbeiten")!);
    await user.clear(field("Text")!);
    if (text !== "") await user.type(field("Text")!, text);
    expect(button("Speichern")).toHaveProperty("disabled", disabled);
  });

  it("begins every edit from the unit's current values", async () => {
    const { user, rerender, onSave } = renderCard(aUnit("u1", { text: "alt" }));
    await user.click(button("Bearbeiten")!);
    await user.type(field("Text")!, " verworfen");
    await user.click(button("Abbrechen")!);
    expect(onSave).not.toHaveBeenCalled();

    rerender(aUnit("u1", { text: "neu", question: "Wie?" }));
    await user.click(button("Bearbeiten")!);
    expect(field("Text")).toHaveProperty("value", "neu");
    expect(field("Frage")).toHaveProperty("value", "Wie?");
  });
});

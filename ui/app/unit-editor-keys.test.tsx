// The keys of a unit in edit mode, in both cards that edit one: Ctrl+Enter saves what
// is typed like "Speichern" (and nothing while it could not be saved), Escape leaves
// like "Abbrechen"; the line beside the buttons names both.
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { KbUnitCard } from "@ui/views/knowledge-base/KbUnitCard";
import { ReviewUnitCard } from "@ui/views/ingest/ReviewUnitCard";

const UNIT: KnowledgeUnit = { id: "u1", kind: "fakt", text: "Wasser siedet bei 100 °C.", question: null, tags: [] };

// Each card in edit mode, and what reached its save as the edit's fields.
const cards: [string, (saved: (fields: unknown) => void) => void][] = [
  [
    "knowledge base card",
    (saved) =>
      render(
        <KbUnitCard
          unit={UNIT}
          score={undefined}
          confirming={false}
          onConfirmDelete={() => {}}
          onCancelDelete={() => {}}
          onDelete={() => {}}
          onSave={(_id, fields) => Promise.resolve(saved(fields))}
        />,
      ),
  ],
  ["review card", (saved) => render(<ReviewUnitCard unit={UNIT} dup={undefined} kept={false} editable onDiscard={() => {}} onSave={saved} onKeep={() => {}} />)],
];

describe.each(cards)("the %s's editor", (_card, renderCard) => {
  async function editing() {
    const saved = vi.fn();
    renderCard(saved);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Bearbeiten" }));
    return { saved, user, text: screen.getByRole("textbox", { name: "Text" }) };
  }

  it("saves the trimmed text with Ctrl+Enter and leaves edit mode", async () => {
    const { saved, user, text } = await editing();
    expect(document.activeElement).toBe(text);
    await user.keyboard("{End} Gekocht. {Control>}{Enter}{/Control}");
    expect(saved).toHaveBeenCalledTimes(1);
    expect(saved).toHaveBeenCalledWith({ text: "Wasser siedet bei 100 °C. Gekocht.", question: null });
    expect(document.activeElement).toBe(await screen.findByRole("button", { name: "Bearbeiten" }));
  });

  it("saves nothing with Ctrl+Enter while the text is blank, and stays in edit mode", async () => {
    const { saved, user, text } = await editing();
    await user.clear(text);
    await user.keyboard("   {Control>}{Enter}{/Control}");
    expect(saved).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Text" }));
  });

  it("names its keys beside the buttons, and on the save button for assistive technology", async () => {
    const { user } = await editing();
    expect(screen.getByText("Strg+Enter").closest("p")?.textContent).toBe("Strg+Enter speichert · Esc bricht ab");
    expect(screen.getByRole("button", { name: "Speichern" }).getAttribute("aria-keyshortcuts")).toBe("Control+Enter");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("textbox", { name: "Text" })).toBeNull();
  });
});

import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import type { UnitEdit } from "@ui/components/unit-edit";
import { KbUnitCard } from "./KbUnitCard";

const UNIT: KnowledgeUnit = {
  id: "u1",
  kind: "regel",
  text: "Nach drei Tagen nachfassen.",
  question: "Wie oft nachfassen?",
  tags: ["vertrieb", "email"],
  source: { source_name: "Leitfaden.pdf" },
};

interface Setup {
  unit?: KnowledgeUnit;
  score?: number;
  confirming?: boolean;
  onSave?: (id: string, fields: UnitEdit) => Promise<void>;
}

function renderCard({ unit = UNIT, score, confirming = false, onSave = () => Promise.resolve() }: Setup = {}) {
  const calls = {
    onConfirmDelete: vi.fn<(id: string) => void>(),
    onCancelDelete: vi.fn<() => void>(),
    onDelete: vi.fn<(id: string) => void>(),
    onSave: vi.fn(onSave),
  };
  const view = render(<KbUnitCard unit={unit} score={score} confirming={confirming} {...calls} />);
  return { ...calls, view, user: userEvent.setup() };
}

const card = () => screen.getByRole("article");
const button = (name: string) => screen.queryByRole("button", { name });
const textField = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Text" });
const questionField = () => screen.queryByRole<HTMLInputElement>("textbox", { name: "Frage" });

// A save the test settles by hand.
function pendingSave() {
  let settle!: { resolve: () => void; reject: (reason: string) => void };
  const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
  return { onSave: () => promise, settle };
}

describe("view mode", () => {
  it.each<[string, Setup, string]>([
    ["kind, score and file name", { score: 0.875 }, "regel88% Treffer· Leitfaden.pdf"],
    ["a score that rounds down", { score: 0.734 }, "regel73% Treffer· Leitfaden.pdf"],
    ["no score, no badge", {}, "regel· Leitfaden.pdf"],
    ["a source without a name", { unit: { ...UNIT, source: { seite: 3 } } }, "regel"],
    ["a source with an empty name", { unit: { ...UNIT, source: { source_name: "" } } }, "regel"],
    ["no source", { unit: { ...UNIT, source: undefined }, score: 0 }, "regel0% Treffer"],
  ])("top line: %s", (_case, setup, expected) => {
    renderCard(setup);
    expect(within(card()).getByText(UNIT.kind).parentElement!.parentElement!.textContent).toBe(expected);
  });

  it.each<[string, KnowledgeUnit["question"], boolean]>([
    ["a question", "Wie oft nachfassen?", true],
    ["null", null, false],
    ["an empty question", "", false],
  ])("shows the question for %s", (_case, question, shown) => {
    renderCard({ unit: { ...UNIT, question } });
    expect(screen.queryByText("Wie oft nachfassen?") !== null).toBe(shown);
    expect(screen.getByText(UNIT.text)).toBeTruthy();
  });

  it.each<[string, string[] | undefined, string[]]>([
    ["two tags in the unit's order", ["vertrieb", "email"], ["#vertrieb", "#email"]],
    ["no tags", [], []],
    ["absent tags", undefined, []],
  ])("tag pills: %s", (_case, tags, expected) => {
    renderCard({ unit: { ...UNIT, tags } });
    expect(within(card()).queryAllByText(/^#/).map((pill) => pill.textContent)).toEqual(expected);
  });
});

describe("deleting", () => {
  it("asks the view for the confirmation and offers no delete itself", async () => {
    const { user, onConfirmDelete, onDelete } = renderCard();
    expect(button("löschen")).toBeNull();

    await user.click(button("Löschen")!);
    expect(onConfirmDelete).toHaveBeenCalledWith("u1");
    expect(onDelete).not.toHaveBeenCalled();
  });

  it("offers löschen and × while the view marks it, instead of ✎ and 🗑", async () => {
    const { user, onDelete, onCancelDelete } = renderCard({ confirming: true });
    expect(button("Bearbeiten")).toBeNull();
    expect(button("Löschen")).toBeNull();

    await user.click(screen.getByRole("button", { name: /löschen$/ }));
    expect(onDelete).toHaveBeenCalledWith("u1");
    await user.click(button("Abbrechen")!);
    expect(onCancelDelete).toHaveBeenCalledTimes(1);
  });
});

describe("editing", () => {
  it("shows the fields filled from the unit under the header", async () => {
    const { user } = renderCard();
    await user.click(button("Bearbeiten")!);

    expect(screen.getByText("regel · bearbeiten")).toBeTruthy();
    expect(textField().value).toBe(UNIT.text);
    expect(questionField()!.value).toBe(UNIT.question);
    expect(questionField()!.placeholder).toBe("Frage (leer = Fakt)");
  });

  it("shows no question field for a plain fact", async () => {
    const { user } = renderCard({ unit: { ...UNIT, question: null } });
    await user.click(button("Bearbeiten")!);
    expect(questionField()).toBeNull();
    expect(button("Löschen")).toBeNull();
  });

  it("sends the trimmed fields, an emptied question as null, and returns to view mode", async () => {
    const { user, onSave } = renderCard();
    await user.click(button("Bearbeiten")!);
    await user.clear(textField());
    await user.type(textField(), "  Neu  ");
    await user.clear(questionField()!);
    await user.type(questionField()!, "   ");
    await user.click(button("Speichern")!);

    expect(onSave).toHaveBeenCalledWith("u1", { text: "Neu", question: null });
    expect(textFieldGone()).toBe(true);
  });

  it.each([["empty", ""], ["blanks only", "  \n "]])("disables Speichern for a text that is %s", async (_case, text) => {
    const { user } = renderCard();
    await user.click(button("Bearbeiten")!);
    await user.clear(textField());
    if (text !== "") await user.type(textField(), text);
    expect(button("Speichern")!.hasAttribute("disabled")).toBe(true);
  });

  it("reads … and is disabled while saving; a failure keeps the typed text and enables it again", async () => {
    const save = pendingSave();
    const { user } = renderCard({ onSave: save.onSave });
    await user.click(button("Bearbeiten")!);
    await user.type(textField(), " mehr");
    await user.click(button("Speichern")!);

    const saving = button("…")!;
    expect(saving.hasAttribute("disabled")).toBe(true);
    expect(saving.getAttribute("aria-busy")).toBe("true");

    await act(async () => save.settle.reject("Bearbeiten fehlgeschlagen (HTTP 500)"));
    expect(textField().value).toBe(UNIT.text + " mehr");
    expect(button("Speichern")!.hasAttribute("disabled")).toBe(false);
  });

  it("Abbrechen brings back the unit's text, so the next ✎ starts from it", async () => {
    const { user, onSave } = renderCard();
    await user.click(button("Bearbeiten")!);
    await user.clear(textField());
    await user.type(textField(), "verworfen");
    await user.click(button("Abbrechen")!);
    expect(screen.getByText(UNIT.text)).toBeTruthy();

    await user.click(button("Bearbeiten")!);
    expect(textField().value).toBe(UNIT.text);
    expect(onSave).not.toHaveBeenCalled();
  });

  it("Abbrechen while saving leaves edit mode at once and lets the save finish", async () => {
    const save = pendingSave();
    const { user, onSave } = renderCard({ onSave: save.onSave });
    await user.click(button("Bearbeiten")!);
    await user.click(button("Speichern")!);
    await user.click(button("Abbrechen")!);
    expect(textFieldGone()).toBe(true);

    await act(async () => save.settle.resolve());
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(textFieldGone()).toBe(true);
  });

  it("starts the next edit from what was saved, not from what was typed", async () => {
    const { user } = renderCard();
    await user.click(button("Bearbeiten")!);
    await user.type(textField(), "  ");
    await user.click(button("Speichern")!);
    await user.click(button("Bearbeiten")!);
    expect(textField().value).toBe(UNIT.text);
  });

  it("shows the unit as the view stored it after saving", async () => {
    const { user, view } = renderCard();
    await user.click(button("Bearbeiten")!);
    await user.click(button("Speichern")!);
    view.rerender(
      <KbUnitCard
        unit={{ ...UNIT, text: "Gespeichert." }}
        score={undefined}
        confirming={false}
        onConfirmDelete={() => {}}
        onCancelDelete={() => {}}
        onDelete={() => {}}
        onSave={() => Promise.resolve()}
      />,
    );
    expect(screen.getByText("Gespeichert.")).toBeTruthy();
  });
});

function textFieldGone() {
  return screen.queryByRole("textbox", { name: "Text" }) === null;
}

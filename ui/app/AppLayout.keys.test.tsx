// The keys a user expects of the views, in the layout with its real views: Ctrl+F
// goes to the knowledge base's search and Escape empties it; the ask view opens with
// the focus in its question field, however it is chosen.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath, HEALTH } from "@ui/test-support/backend";
import { AppLayout } from "./AppLayout";

const UNITS = [
  { id: "u1", kind: "fakt", text: "Wasser siedet bei 100 °C.", question: null, tags: [] },
  { id: "u2", kind: "fakt", text: "Eis schmilzt bei 0 °C.", question: null, tags: [] },
];
const backend = backendForEachTest(byPath({ "/health": answerJson(HEALTH), "/curate": answerJson(UNITS) }));

function renderLayout() {
  installFakeHost({ connection: { email: "anna@orvalen.de", localDirectPort: backend().port }, credential: "tok" });
  render(<AppLayout onLogout={() => {}} />);
  return userEvent.setup();
}

const navItem = (label: string) => within(screen.getByRole("navigation")).getByRole("button", { name: label });
const searchField = () => screen.getByRole<HTMLInputElement>("textbox", { name: "Suche" });
const subtitle = () => screen.getByRole("heading", { level: 1 }).nextElementSibling?.textContent;
// Whether the page took the key for itself.
const pressedAndTaken = (key: string, modifiers: { ctrlKey?: boolean; metaKey?: boolean; altKey?: boolean } = {}) =>
  !fireEvent.keyDown(document.activeElement ?? document.body, { key, ...modifiers });

describe("the knowledge base's search keys", () => {
  it("Ctrl+F takes the focus to the search field, with its text selected, from anywhere in the view", async () => {
    const user = renderLayout();
    await user.click(navItem("Wissensdatenbank"));
    await waitFor(() => expect(subtitle()).toBe("2 Wissens-Einheiten"));
    await user.type(searchField(), "eis");
    screen.getByRole("button", { name: "Aktualisieren" }).focus();

    expect(pressedAndTaken("f", { ctrlKey: true })).toBe(true);
    expect(document.activeElement).toBe(searchField());
    expect([searchField().selectionStart, searchField().selectionEnd]).toEqual([0, 3]);
    expect(pressedAndTaken("F", { metaKey: true })).toBe(true);
    // Other keys with Ctrl, and Ctrl+Alt+F, are left alone.
    expect(pressedAndTaken("g", { ctrlKey: true })).toBe(false);
    expect(pressedAndTaken("f", { ctrlKey: true, altKey: true })).toBe(false);
    expect(searchField().getAttribute("aria-keyshortcuts")).toBe("Control+F");
    expect(document.getElementById(searchField().getAttribute("aria-describedby")!)?.textContent).toBe(
      "Strg+F springt in die Suche · Esc leert sie",
    );
  });

  it("Escape empties the search field and shows the whole list again; in an empty field it is left alone", async () => {
    const user = renderLayout();
    await user.click(navItem("Wissensdatenbank"));
    await user.type(searchField(), "eis");
    await waitFor(() => expect(subtitle()).toBe("1 von 2 Wissens-Einheiten"));

    await user.keyboard("{Escape}");
    expect(searchField().value).toBe("");
    expect(subtitle()).toBe("2 Wissens-Einheiten");
    expect(document.activeElement).toBe(searchField());
    expect(pressedAndTaken("Escape")).toBe(false);
  });

  it("leaves Ctrl+F to the window in the other views", async () => {
    const user = renderLayout();
    await screen.findByRole("heading", { name: "Willkommen, anna 👋" });
    expect(pressedAndTaken("f", { ctrlKey: true })).toBe(false);
    await user.click(navItem("Wissensdatenbank"));
    await user.click(navItem("Verbindung"));
    expect(pressedAndTaken("f", { ctrlKey: true })).toBe(false);
  });
});

describe("the ask view", () => {
  it.each([
    ["from the sidebar", false],
    ["from the folded sidebar's menu", true],
  ])("opens with the focus in the question field, chosen %s", async (_how, folded) => {
    const user = renderLayout();
    if (folded) await user.click(navItem("Menü"));
    await user.click(navItem("Frag dein Wissen"));
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Frage" }));
  });
});

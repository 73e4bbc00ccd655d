import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath, HEALTH } from "@ui/test-support/backend";
import { AppLayout } from "./AppLayout";

const backend = backendForEachTest(byPath({ "/health": answerJson(HEALTH), "/curate": answerJson([]) }));

function renderLayout(email = "anna@orvalen.de", onLogout?: () => void) {
  installFakeHost({ connection: { email, localDirectPort: backend().port }, credential: "tok" });
  render(<AppLayout onLogout={onLogout} />);
  return userEvent.setup();
}

const sidebar = () => within(screen.getByRole("navigation"));
const navItem = (label: string) => sidebar().getByRole("button", { name: label });
const activeItems = () =>
  sidebar()
    .getAllByRole("button")
    .filter((button) => button.getAttribute("aria-current") === "page")
    .map((button) => button.textContent);
const viewTitle = () => screen.getByRole("heading", { level: 1 }).textContent;
// The overview's list calls; other views list the knowledge base too.
// Only the overview asks for the diagnostics.
const overviewLoads = () => backend().requests.filter((request) => request.url === "/diagnostics").length;

describe("the sidebar", () => {
  it("lists the five views in order and starts on the overview", async () => {
    renderLayout("anna@orvalen.de", () => {});
    const items = sidebar().getAllByRole("button").map((button) => button.textContent);
    // "Menü" opens the same items where the sidebar is folded into a bar.
    expect(items).toEqual(["Menü", "Übersicht", "Wissen einspielen", "Wissensdatenbank", "Frag dein Wissen", "Verbindung", "Abmelden"]);
    expect(activeItems()).toEqual(["Übersicht"]);
    expect(await screen.findByText("anna@orvalen.de")).toBeTruthy();
  });

  it.each([
    ["Wissen einspielen", "Wissen einspielen"],
    ["Wissensdatenbank", "Wissensdatenbank"],
    ["Frag dein Wissen", "Frag dein Wissen"],
    ["Verbindung", "Verbindung"],
    ["Übersicht", "Willkommen, anna 👋"],
  ])("%s shows its view and becomes the active item", async (label, title) => {
    const user = renderLayout();
    await user.click(navItem(label === "Übersicht" ? "Verbindung" : "Übersicht"));
    await user.click(navItem(label));

    await waitFor(() => expect(viewTitle()).toBe(title));
    expect(activeItems()).toEqual([label]);
  });

  it("leaves out the e-mail line when no e-mail is stored", async () => {
    renderLayout("", () => {});
    await screen.findByRole("heading", { name: "Willkommen 👋" });
    const bottom = navItem("Abmelden").parentElement!;
    expect([...bottom.children].map((child) => child.textContent)).toEqual([
      "Abmelden",
      "Strg+Plus/Minus zoomt · Strg+0 setzt zurück",
      "Orvalen · Null-Egress",
    ]);
  });

  it("signs out through Abmelden, and offers no Abmelden without a sign-out", async () => {
    const onLogout = vi.fn();
    const user = renderLayout("anna@orvalen.de", onLogout);
    await user.click(navItem("Abmelden"));
    expect(onLogout).toHaveBeenCalledTimes(1);

    cleanup();
    renderLayout("anna@orvalen.de");
    expect(screen.queryByRole("button", { name: "Abmelden" })).toBeNull();
  });
});

// Which items a narrow window shows is the style's business; the menu's state and
// where the focus goes are the layout's.
describe("the folded sidebar's menu", () => {
  const menuButton = () => sidebar().getByRole("button", { name: "Menü" });
  const opened = () => menuButton().getAttribute("aria-expanded");

  it("opens and folds again with its button, and Escape folds it and keeps the focus on the button", async () => {
    const user = renderLayout();
    expect(opened()).toBe("false");
    expect(document.getElementById(menuButton().getAttribute("aria-controls")!)?.contains(navItem("Verbindung"))).toBe(true);
    await user.click(menuButton());
    expect(opened()).toBe("true");
    await user.click(menuButton());
    expect(opened()).toBe("false");

    await user.click(menuButton());
    await user.tab();
    expect(document.activeElement).toBe(navItem("Übersicht"));
    await user.keyboard("{Escape}");
    expect(opened()).toBe("false");
    expect(document.activeElement).toBe(menuButton());
  });

  it.each(["Wissensdatenbank", "Übersicht"])("folds once %s is chosen, and the view's heading takes the focus", async (label) => {
    const user = renderLayout();
    await user.click(menuButton());
    await user.click(navItem(label));
    expect(opened()).toBe("false");
    expect(document.activeElement).toBe(screen.getByRole("heading", { level: 1 }));
    expect(activeItems()).toEqual([label]);
  });

  it("folds when the focus moves on into the view", async () => {
    const user = renderLayout(undefined, () => {});
    await user.click(menuButton());
    navItem("Abmelden").focus();
    await user.tab();
    expect(within(screen.getByRole("main")).queryAllByRole("button")).toContain(document.activeElement);
    expect(opened()).toBe("false");
  });
});

describe("views come and go with the view key", () => {
  it("creates a view anew on every return, so it loads again", async () => {
    const user = renderLayout();
    await waitFor(() => expect(overviewLoads()).toBe(1));

    await user.click(navItem("Wissensdatenbank"));
    await user.click(navItem("Übersicht"));
    await waitFor(() => expect(overviewLoads()).toBe(2));
  });

  it("drops a view's state on leaving and keeps it when its own item is clicked again", async () => {
    const user = renderLayout();
    await user.click(navItem("Verbindung"));
    await user.click(screen.getByRole("button", { name: "Verbindung testen" }));
    const result = "OK · sorterra 1.4.0 · Sink sqlite · Tokens 2";
    await screen.findByText(result);

    await user.click(navItem("Verbindung"));
    expect(screen.getByText(result)).toBeTruthy();

    await user.click(navItem("Frag dein Wissen"));
    await user.click(navItem("Verbindung"));
    expect(screen.queryByText(result)).toBeNull();
  });

  it.each([
    ["Wissen einspielen", "Wissen einspielen"],
    ["Wissensdatenbank", "Wissensdatenbank"],
  ])("the overview's tile %s leads to its view", async (tile, title) => {
    const user = renderLayout();
    await user.click(within(screen.getByRole("main")).getByRole("button", { name: new RegExp("^" + tile) }));
    expect(viewTitle()).toBe(title);
    expect(activeItems()).toEqual([title]);
  });
});

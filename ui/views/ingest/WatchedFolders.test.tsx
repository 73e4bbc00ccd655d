// The watched folders in the ingest view: what each offers, one click to queue it,
// a folder that went missing, and the host's refusals.
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import { WatchedFolders } from "./WatchedFolders";

const folder = (changes: Record<string, unknown> = {}) => ({
  id: "f1",
  path: "/home/anna/Projekte",
  name: "Projekte",
  state: "watching",
  offers: [],
  newCount: 0,
  changedCount: 0,
  files: 4,
  tooLarge: 0,
  incomplete: false,
  ...changes,
});

// A host whose watched folders the test sets; `push` sends a new state to the page.
function hostWatching(folders: unknown[]): { host: FakeHost; push: (folders: unknown[]) => void } {
  const host = installFakeHost();
  let push: (folders: unknown[]) => void = () => {};
  host.commands.set("sources:follow", (args, send) => {
    push = (next) => send(args.onEvent, { folders: next, limit: 2 });
    return { folders, limit: 2 };
  });
  for (const command of ["sources:add_folder", "sources:remove_folder", "sources:take_offers"]) {
    host.commands.set(command, () => null);
  }
  return { host, push: (next) => push(next) };
}

const called = (host: FakeHost, command: string) =>
  host.calls.filter((call) => call.command === command).map((call) => call.args);

describe("watched folders", () => {
  it("offers a folder's new and changed files and queues them with one click", async () => {
    const offers = [
      { path: "neu.pdf", name: "neu.pdf", size: 2048, changed: false },
      { path: "kapitel/alt.md", name: "alt.md", size: 10, changed: true },
    ];
    const { host } = hostWatching([folder({ offers, newCount: 3, changedCount: 1 })]);
    render(<WatchedFolders />);
    expect((await screen.findByRole("status")).textContent).toBe("3 neue und 1 geänderte Datei in Projekte");
    await userEvent.click(screen.getByRole("button", { name: "Dateien zeigen", expanded: false }));
    const listed = within(screen.getByRole("group", { name: "Beobachtete Ordner" }));
    expect(listed.getByText("kapitel/alt.md · 10 Bytes · geändert")).toBeDefined();
    // Two of four are named; the count says how many more there are.
    expect(listed.getByText("… und 2 weitere")).toBeDefined();
    await userEvent.click(screen.getByRole("button", { name: "In die Warteschlange" }));
    expect(called(host, "sources:take_offers")).toEqual([{ folder: "f1" }]);
  });

  it("follows the host's changes: a file offered, the folder gone and back", async () => {
    const { push } = hostWatching([folder()]);
    render(<WatchedFolders />);
    expect(await screen.findByText("Nichts Neues · 4 Dateien beobachtet")).toBeDefined();
    const status = () => screen.queryByRole("status")?.textContent;
    push([folder({ offers: [{ path: "a.txt", name: "a.txt", size: 1, changed: false }], newCount: 1 })]);
    await waitFor(() => expect(status()).toBe("1 neue Datei in Projekte"));
    push([folder({ state: "missing" })]);
    await waitFor(() => expect(status()).toBe("Ordner nicht gefunden. Er wird wieder beobachtet, sobald er zurück ist."));
    expect(screen.queryByRole("button", { name: "In die Warteschlange" })).toBeNull();
  });

  it("adds and removes folders through the host, and stops at its limit", async () => {
    const { host, push } = hostWatching([]);
    render(<WatchedFolders />);
    await userEvent.click(screen.getByRole("button", { name: "Ordner beobachten…" }));
    expect(called(host, "sources:add_folder")).toEqual([{}]);
    push([folder(), folder({ id: "f2", name: "Ablage", path: "/home/anna/Ablage" })]);
    await userEvent.click(await screen.findByRole("button", { name: "»Ablage« nicht mehr beobachten" }));
    expect(called(host, "sources:remove_folder")).toEqual([{ folder: "f2" }]);
    expect(screen.getByText("Höchstens 2 Ordner lassen sich beobachten.")).toBeDefined();
    expect(screen.getByRole("button", { name: "Ordner beobachten…" }).hasAttribute("disabled")).toBe(true);
  });

  it("says what the host refused and what it left out", async () => {
    const { host } = hostWatching([folder({ tooLarge: 2, incomplete: true })]);
    host.failures.set("sources:add_folder", "Das ist kein Ordner: /dev/null");
    render(<WatchedFolders />);
    expect(await screen.findByText("2 Dateien über 2 GB ausgelassen")).toBeDefined();
    expect(screen.getByText(/Nicht alle Unterordner werden beobachtet/)).toBeDefined();
    await userEvent.click(screen.getByRole("button", { name: "Ordner beobachten…" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Das ist kein Ordner: /dev/null");
    await waitFor(() => expect(screen.getByRole("button", { name: "Ordner beobachten…" }).hasAttribute("disabled")).toBe(false));
  });

  it("says when the host cannot keep them across a restart", async () => {
    const host = installFakeHost();
    host.commands.set("sources:follow", () => ({ folders: [], limit: 20, notice: "Der Ordner ist für andere beschreibbar." }));
    render(<WatchedFolders />);
    expect((await screen.findByRole("status")).textContent).toBe(
      "Die beobachteten Ordner und woher die Einheiten stammen, bleiben nur bis zum Beenden erhalten: " +
        "Der Ordner ist für andere beschreibbar.",
    );
  });

  it("is not there outside the desktop program", () => {
    const { container } = render(<WatchedFolders />);
    expect(container.innerHTML).toBe("");
  });
});

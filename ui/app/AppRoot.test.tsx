import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost, type FakeHostStart } from "@client/test-support/fake-host";
import { loadSettings } from "@client/settings";
import { AppRoot } from "./AppRoot";
import { settleSettings } from "./sign-in-gate";
import { backendForEachTest, byPath, HEALTH } from "@ui/test-support/backend";

const backend = backendForEachTest(byPath({ "/health": answerJson(HEALTH), "/curate": answerJson([]) }));

function installHost(start: FakeHostStart) {
  return installFakeHost({ ...start, connection: { localDirectPort: backend().port, ...(start.connection as object) } });
}

const loginShown = () => screen.findByRole("button", { name: "Anmelden" });
const layoutShown = () => screen.findByRole("button", { name: "Abmelden" });

describe("before the settings are there", () => {
  it("shows nothing at all while they load", async () => {
    const host = installHost({});
    let answer = () => {};
    host.holds.set("store:get", new Promise<void>((resolve) => (answer = resolve)));
    const { container } = render(<AppRoot />);

    await waitFor(() => expect(host.calls.map((call) => call.command)).toContain("store:read_with_token"));
    // Only the live region, empty, waits for what may be announced.
    expect(container.textContent).toBe("");
    expect([...container.children].map((child) => child.getAttribute("role"))).toEqual(["status"]);

    answer();
    await loginShown();
  });

  it.each<[string, FakeHostStart, () => HTMLElement]>([
    ["the login view", { connection: { email: "anna@orvalen.de" } }, () => screen.getByRole("button", { name: "Anmelden" })],
    [
      "the main layout",
      { connection: { email: "anna@orvalen.de" }, credential: "tok" },
      () => screen.getByRole("button", { name: "Abmelden" }),
    ],
  ])("renders %s at once from the settings read before", async (_view, start, shown) => {
    installHost(start);
    render(<AppRoot initial={await settleSettings(loadSettings())} />);
    expect(shown()).toBeTruthy();
  });

  it("shows a failure read before the first render at once", async () => {
    const host = installHost({});
    host.failures.set("credential:read", "Schlüsselbund gesperrt");
    render(<AppRoot initial={await settleSettings(loadSettings())} />);

    expect(screen.getByRole("alert").textContent).toBe(
      "Die Einstellungen konnten nicht geladen werden: Schlüsselbund gesperrt",
    );
  });

  it("gives the login view the e-mail read before, without reading the settings again", async () => {
    const host = installHost({ connection: { email: "anna@orvalen.de" } });
    render(<AppRoot initial={await settleSettings(loadSettings())} />);

    expect(screen.getByLabelText<HTMLInputElement>("E-Mail").value).toBe("anna@orvalen.de");
    await loginShown();
    expect(host.calls.filter((call) => call.command === "store:read_with_token")).toHaveLength(1);
  });

  it("gives the main layout the e-mail read before, in its first render", async () => {
    installHost({ connection: { email: "anna@orvalen.de" }, credential: "tok" });
    render(<AppRoot initial={await settleSettings(loadSettings())} />);

    expect(within(screen.getByRole("navigation")).getByText("anna@orvalen.de")).toBeTruthy();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Willkommen, anna 👋");
  });

  it("says in German that they could not be loaded", async () => {
    const host = installHost({});
    host.failures.set("credential:read", "Schlüsselbund gesperrt");
    render(<AppRoot />);

    expect((await screen.findByRole("alert")).textContent).toBe(
      "Die Einstellungen konnten nicht geladen werden: Schlüsselbund gesperrt",
    );
    expect(screen.queryByRole("button")).toBeNull();
  });
});

describe("the gate at start", () => {
  it.each<[string, "login" | "layout", FakeHostStart]>([
    ["e-mail and token stored", "layout", { connection: { email: "anna@orvalen.de" }, credential: "tok" }],
    ["no token", "login", { connection: { email: "anna@orvalen.de" } }],
    ["no e-mail", "login", { credential: "tok" }],
  ])("%s: shows the %s", async (_case, shown, start) => {
    installHost(start);
    render(<AppRoot />);
    await (shown === "layout" ? layoutShown() : loginShown());
  });
});

describe("signing in and out", () => {
  it("opens the main layout on the overview after a successful sign-in", async () => {
    installHost({});
    render(<AppRoot />);
    const user = userEvent.setup();
    await loginShown();
    await user.type(screen.getByLabelText("E-Mail"), "anna@orvalen.de");
    await user.type(screen.getByLabelText("Drag-&-Drop-Passwort"), "geheim");
    await user.click(screen.getByRole("button", { name: "Anmelden" }));

    await layoutShown();
    expect(screen.getByRole("button", { name: "Übersicht" }).getAttribute("aria-current")).toBe("page");
    expect(await screen.findByRole("heading", { name: "Willkommen, anna 👋" })).toBeTruthy();
  });

  it("stores an empty token at sign-out and offers the stored e-mail and mode again", async () => {
    const host = installHost({ connection: { email: "anna@orvalen.de", mode: "beta" }, credential: "tok" });
    render(<AppRoot />);
    const user = userEvent.setup();
    await user.click(await layoutShown());

    await loginShown();
    expect(host.credential).toBeUndefined();
    expect(host.savedFile).toMatchObject({ connection: { email: "anna@orvalen.de", mode: "beta" } });
    await waitFor(() => expect(screen.getByLabelText<HTMLInputElement>("E-Mail").value).toBe("anna@orvalen.de"));
    expect(screen.getByLabelText<HTMLSelectElement>("Modus").value).toBe("beta");
    expect(screen.getByLabelText<HTMLInputElement>("Drag-&-Drop-Passwort").value).toBe("");
  });

  it("shows the login view when the token cannot be removed, says so, and keeps trying until it is gone", async () => {
    const host = installHost({ connection: { email: "anna@orvalen.de" }, credential: "tok" });
    host.failures.set("credential:remove", "Schlüsselbund gesperrt");
    render(<AppRoot />);
    const user = userEvent.setup();
    await user.click(await layoutShown());

    await loginShown();
    const warning = () => screen.queryAllByRole("alert").find((alert) => alert.textContent?.startsWith("Das Token ist noch gespeichert"));
    await waitFor(() =>
      expect(warning()?.textContent).toBe(
        "Das Token ist noch gespeichert: Schlüsselbund gesperrt Bis es entfernt ist, meldet dich der nächste Start wieder an; es wird weiter versucht.",
      ),
    );
    expect(host.credential).toBe("tok");

    host.failures.clear();
    // The first pause before trying again is a second.
    await waitFor(() => expect(host.credential).toBeUndefined(), { timeout: 5000 });
    await waitFor(() => expect(warning()).toBeUndefined());
  });

  it("hands the focus that went with Abmelden to the login view's heading, and takes none at start", async () => {
    installHost({ connection: { email: "anna@orvalen.de" }, credential: "tok" });
    render(<AppRoot />);
    const user = userEvent.setup();
    await user.click(await layoutShown());
    await loginShown();
    expect(document.activeElement).toBe(screen.getByRole("heading", { name: "Orvalen Studio" }));
    cleanup();

    installHost({});
    render(<AppRoot />);
    await loginShown();
    expect(document.activeElement).toBe(document.body);
  });
});

describe("a session without a credential store", () => {
  const REASON = "In dieser Sitzung läuft kein Schlüsselbund (Secret Service).";
  const noticeText = () =>
    screen.queryAllByRole("status").find((element) => element.textContent?.startsWith("Angemeldet nur bis zum Beenden"))
      ?.textContent;

  it.each<[string, FakeHostStart, string | undefined]>([
    [
      "signs in and says on the overview and the connection view that the token lasts for this run",
      { keptForThisRunOnly: REASON },
      "Angemeldet nur bis zum BeendenDas Token wird beim nächsten Start erneut abgefragt. " + REASON,
    ],
    ["shows no notice while the credential store keeps the token", {}, undefined],
  ])("%s", async (_case, start, expected) => {
    const host = installHost(start);
    render(<AppRoot />);
    const user = userEvent.setup();
    await loginShown();
    await user.type(screen.getByLabelText("E-Mail"), "anna@orvalen.de");
    await user.type(screen.getByLabelText("Drag-&-Drop-Passwort"), "geheim");
    await user.click(screen.getByRole("button", { name: "Anmelden" }));

    await screen.findByRole("heading", { name: "Willkommen, anna 👋" });
    await waitFor(() => expect(host.calls.map((call) => call.command)).toContain("credential:keeping"));
    await waitFor(() => expect(noticeText()).toBe(expected));
    expect(host.savedFile).toMatchObject({ connection: { email: "anna@orvalen.de" } });

    await user.click(screen.getByRole("button", { name: "Verbindung" }));
    await screen.findByRole("heading", { name: "Verbindung" });
    await waitFor(() => expect(host.calls.filter((call) => call.command === "credential:keeping")).toHaveLength(2));
    await waitFor(() => expect(noticeText()).toBe(expected));
  });
});

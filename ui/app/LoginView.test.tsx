import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { answerJson, answerText, startTestBackend } from "@client/test-support/backend-server";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import { LoginView } from "./LoginView";
import { backendForEachTest, byPath, HEALTH, held } from "@ui/test-support/backend";

const backend = backendForEachTest(answerJson(HEALTH));

const emailField = () => screen.getByLabelText<HTMLInputElement>("E-Mail");
const passwordField = () => screen.getByLabelText<HTMLInputElement>("Drag-&-Drop-Passwort");
const modeSelect = () => screen.getByLabelText<HTMLSelectElement>("Modus");
const submitButton = () => screen.getByRole<HTMLButtonElement>("button");

// Renders the login against a host whose stored record points at the test backend,
// and waits until the view has taken that record over.
async function renderLogin(connection: Record<string, unknown> = {}) {
  const stored = { localDirectPort: backend().port, ...connection };
  const host = installFakeHost({ connection: stored });
  const onLoggedIn = vi.fn();
  render(<LoginView onLoggedIn={onLoggedIn} />);
  await screen.findByRole("option", { name: "local (localhost:" + stored.localDirectPort + ")" });
  return { host, onLoggedIn, user: userEvent.setup() };
}

async function fillIn(user: ReturnType<typeof userEvent.setup>, email: string, password: string) {
  if (email !== "") await user.type(emailField(), email);
  if (password !== "") await user.type(passwordField(), password);
}

const written = (host: FakeHost) => host.calls.filter((call) => call.command === "credential:write");

describe("the form at first start", () => {
  it("offers local on port 8800 with empty fields and a disabled button", async () => {
    const host = installFakeHost();
    render(<LoginView onLoggedIn={() => {}} />);
    await waitFor(() => expect(host.calls.map((call) => call.command)).toContain("store:read_with_token"));

    expect(modeSelect().value).toBe("local");
    expect([...modeSelect().options].map((option) => option.text)).toEqual([
      "local (localhost:8800)",
      "beta (SSH-Tunnel localhost:18800)",
    ]);
    expect(emailField().value).toBe("");
    expect(passwordField().value).toBe("");
    expect(submitButton()).toHaveProperty("disabled", true);
    expect(submitButton().textContent).toBe("Anmelden");
  });

  it("fills in the stored e-mail but never the stored token", async () => {
    installFakeHost({ connection: { email: "anna@orvalen.de", mode: "beta" }, credential: "geheim" });
    render(<LoginView onLoggedIn={() => {}} />);

    await waitFor(() => expect(emailField().value).toBe("anna@orvalen.de"));
    expect(modeSelect().value).toBe("beta");
    expect(passwordField().value).toBe("");
  });

  it.each([
    ["", "", true],
    ["anna@orvalen.de", "", true],
    ["", "geheim", true],
    ["anna@orvalen.de", "geheim", false],
  ])("e-mail %j and password %j: disabled %s", async (email, password, disabled) => {
    const { user } = await renderLogin();
    await fillIn(user, email, password);
    expect(submitButton()).toHaveProperty("disabled", disabled);
  });
});

describe("signing in", () => {
  it("stores the record before the probe, shows Verbinde… while it runs, then lets the user in", async () => {
    const { host, onLoggedIn, user } = await renderLogin();
    let storedAtProbe: unknown;
    const probe = held(answerJson(HEALTH));
    backend().route = (request, response) => {
      storedAtProbe = { credential: host.credential, file: host.savedFile };
      return probe.route(request, response);
    };

    await fillIn(user, "  anna@orvalen.de ", " geheim ");
    await user.click(submitButton());

    await waitFor(() => expect(backend().requests.map((request) => request.url)).toEqual(["/health"]));
    expect(storedAtProbe).toEqual({
      credential: " geheim ",
      file: { connection: { email: "anna@orvalen.de", mode: "local", localDirectPort: backend().port, localTunnelPort: 18800 } },
    });
    expect(backend().requests[0].headers["x-sorterra-token"]).toBeUndefined();
    expect(submitButton().textContent).toBe("Verbinde…");
    expect(submitButton()).toHaveProperty("disabled", true);
    expect(onLoggedIn).not.toHaveBeenCalled();

    probe.release();
    await waitFor(() => expect(onLoggedIn).toHaveBeenCalledTimes(1));
  });

  it("lets the user in when the health answer leaves sink_kind out", async () => {
    const { onLoggedIn, user } = await renderLogin();
    backend().route = answerJson({ ...HEALTH, sink_kind: null });
    await fillIn(user, "anna@orvalen.de", "geheim");
    await user.click(submitButton());
    await waitFor(() => expect(onLoggedIn).toHaveBeenCalledTimes(1));
  });

  it("submits with Enter in a field", async () => {
    const { host, onLoggedIn, user } = await renderLogin();
    await fillIn(user, "anna@orvalen.de", "geheim{Enter}");

    await waitFor(() => expect(onLoggedIn).toHaveBeenCalledTimes(1));
    expect(host.credential).toBe("geheim");
  });

  it("leaves an address the web view's check refuses alone", async () => {
    const { host, onLoggedIn, user } = await renderLogin();
    await fillIn(user, "kein-at-zeichen", "geheim{Enter}");
    await user.click(submitButton());

    expect(written(host)).toEqual([]);
    expect(backend().requests).toEqual([]);
    expect(onLoggedIn).not.toHaveBeenCalled();
  });

  it("stores mode beta and probes the tunnel port", async () => {
    const { host, onLoggedIn, user } = await renderLogin({ localDirectPort: 9, localTunnelPort: backend().port });
    await user.selectOptions(modeSelect(), "beta");
    expect(host.savedFile).toBeUndefined(); // nothing is stored before sign-in

    await fillIn(user, "anna@orvalen.de", "geheim");
    await user.click(submitButton());

    await waitFor(() => expect(onLoggedIn).toHaveBeenCalledTimes(1));
    expect(host.savedFile).toMatchObject({ connection: { mode: "beta" } });
    expect(backend().requests.map((request) => request.url)).toEqual(["/health", "/curate?limit=1&offset=0"]);
  });

  it("checks the token after the probe with one call that carries it", async () => {
    const { onLoggedIn, user } = await renderLogin();
    await fillIn(user, "anna@orvalen.de", "geheim");
    await user.click(submitButton());

    await waitFor(() => expect(onLoggedIn).toHaveBeenCalledTimes(1));
    expect(backend().requests.map((request) => [request.url, request.headers["x-sorterra-token"]])).toEqual([
      ["/health", undefined],
      ["/curate?limit=1&offset=0", "geheim"],
    ]);
  });

  it("sends the next call to the port set here, and stores it with the sign-in", async () => {
    const { host, onLoggedIn, user } = await renderLogin({ localDirectPort: 9 });
    const port = screen.getByLabelText<HTMLInputElement>("Port");
    expect(port.value).toBe("9");
    await user.clear(port);
    expect(screen.getByRole("alert").textContent).toBe("Der Port muss eine ganze Zahl von 1 bis 65535 sein.");
    expect(port.getAttribute("aria-invalid")).toBe("true");
    await user.type(port, "70000");
    await fillIn(user, "anna@orvalen.de", "geheim");
    expect(screen.getByRole("alert").textContent).toBe("Der Port muss eine ganze Zahl von 1 bis 65535 sein.");
    expect(submitButton()).toHaveProperty("disabled", true);

    await user.clear(port);
    await user.type(port, String(backend().port));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByRole("option", { name: "local (localhost:" + backend().port + ")" })).toBeTruthy();
    await user.click(submitButton());

    await waitFor(() => expect(onLoggedIn).toHaveBeenCalledTimes(1));
    expect(backend().requests.map((request) => request.url)).toEqual(["/health", "/curate?limit=1&offset=0"]);
    expect(host.savedFile).toMatchObject({ connection: { localDirectPort: backend().port, localTunnelPort: 18800 } });
  });

  it("shows the port of the mode chosen, each mode its own", async () => {
    const { user } = await renderLogin({ localTunnelPort: 2222 });
    const port = () => screen.getByLabelText<HTMLInputElement>("Port").value;
    expect(port()).toBe(String(backend().port));
    await user.selectOptions(modeSelect(), "beta");
    expect(port()).toBe("2222");
  });
});

describe("a failed sign-in", () => {
  it("shows the probe's status, keeps the form and the stored record", async () => {
    const { host, onLoggedIn, user } = await renderLogin();
    backend().route = answerText("Wartung", 503);
    await fillIn(user, "anna@orvalen.de", "geheim");
    await user.click(submitButton());

    expect((await screen.findByRole("alert")).textContent).toBe("Sorterra /health HTTP 503");
    expect(onLoggedIn).not.toHaveBeenCalled();
    expect(emailField().value).toBe("anna@orvalen.de");
    expect(passwordField().value).toBe("geheim");
    expect(submitButton().textContent).toBe("Anmelden");
    expect(host.credential).toBe("geheim");
    expect(host.savedFile).toMatchObject({ connection: { email: "anna@orvalen.de" } });
  });

  it("says that nothing listens on the port set here, and keeps the token for the next start", async () => {
    const closed = await startTestBackend();
    await closed.close();
    const { host, user } = await renderLogin({ localDirectPort: closed.port });
    await fillIn(user, "anna@orvalen.de", "geheim");
    await user.click(submitButton());

    expect((await screen.findByRole("alert")).textContent).toBe(
      "Backend unter http://127.0.0.1:" + closed.port + " nicht erreichbar. Läuft es? Modus und Port oben prüfen (bei beta: SSH-Tunnel offen?).",
    );
    expect(host.credential).toBe("geheim");
  });

  it.each([401, 403])("refuses a token the backend answers with %i, and does not keep it", async (status) => {
    const { host, onLoggedIn, user } = await renderLogin({ theme: "dunkel" });
    backend().route = byPath({ "/health": answerJson(HEALTH), "/curate": answerText("Token ungültig", status) });
    await fillIn(user, "anna@orvalen.de", "falsch");
    await user.click(submitButton());

    expect((await screen.findByRole("alert")).textContent).toBe(
      "Sorterra hat das Drag-&-Drop-Passwort abgelehnt (HTTP " + status + "). Bitte prüfe es und melde dich erneut an.",
    );
    expect(onLoggedIn).not.toHaveBeenCalled();
    await waitFor(() => expect(host.credential).toBeUndefined());
    expect(host.savedFile).toMatchObject({ connection: { email: "anna@orvalen.de", theme: "dunkel" } });
    expect(passwordField().value).toBe("falsch");
  });

  it("saves nothing when the stored settings cannot be read", async () => {
    const { host, onLoggedIn, user } = await renderLogin();
    host.failures.set("store:get", "Datei gesperrt");
    await fillIn(user, "anna@orvalen.de", "geheim");
    await user.click(submitButton());

    expect((await screen.findByRole("alert")).textContent).toBe(
      "Die Einstellungen konnten nicht geladen werden: Datei gesperrt Es wurde nichts gespeichert.",
    );
    expect(onLoggedIn).not.toHaveBeenCalled();
    expect(host.calls.map((call) => call.command)).not.toContain("store:set");
    expect(host.credential).toBeUndefined();
  });

  it("keeps the stored ports and members that the view could not load at first", async () => {
    const stored = { email: "alt@orvalen.de", localDirectPort: backend().port, localTunnelPort: 2222, theme: "dunkel" };
    const host = installFakeHost({ connection: stored });
    host.failures.set("store:get", "belegt");
    const onLoggedIn = vi.fn();
    render(<LoginView onLoggedIn={onLoggedIn} />);
    await waitFor(() => expect(host.calls.map((call) => call.command)).toContain("store:read_with_token"));
    expect(screen.getByLabelText<HTMLInputElement>("Port").value).toBe("8800");
    host.failures.clear();

    const user = userEvent.setup();
    await fillIn(user, "anna@orvalen.de", "geheim");
    await user.click(submitButton());
    await waitFor(() => expect(onLoggedIn).toHaveBeenCalledTimes(1));
    expect(host.savedFile).toEqual({ connection: { ...stored, email: "anna@orvalen.de", mode: "local" } });
  });

  it("shows the error until the next submit", async () => {
    const { user } = await renderLogin();
    backend().route = answerText("", 503);
    await fillIn(user, "anna@orvalen.de", "geheim");
    await user.click(submitButton());
    await screen.findByRole("alert");

    const probe = held(answerJson(HEALTH));
    backend().route = probe.route;
    await user.click(submitButton());
    expect(screen.queryByRole("alert")).toBeNull();
    probe.release();
  });
});

import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answerJson, answerText } from "@client/test-support/backend-server";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath, HEALTH, held } from "@ui/test-support/backend";
import { Announcer } from "@ui/components/Announcer";
import { ConnectionView } from "./ConnectionView";

const backend = backendForEachTest(answerJson(HEALTH));
afterEach(() => {
  vi.useRealTimers();
});

const modeSelect = () => screen.getByLabelText<HTMLSelectElement>("Modus");
const tokenField = () => screen.getByLabelText<HTMLInputElement>("Sorterra-Token (X-Sorterra-Token)");
const savedMark = () => screen.queryByText("gespeichert ✓");
const tunnelCommand = () => screen.queryByText(/^ssh -N -L/)?.textContent;
// The test's result as the view shows it, not as the live region says it.
const shownResult = (text: string | RegExp) => screen.findByText(text, { ignore: "[data-live-region] *" });
const commands = (host: FakeHost, command: string) => host.calls.filter((call) => call.command === command);

// Renders the view against a host holding the given record and waits until the
// view shows the stored token.
async function renderConnection(connection: Record<string, unknown> = {}, credential = "tok") {
  const host = installFakeHost({ connection: { localDirectPort: backend().port, ...connection }, credential });
  render(
    <Announcer>
      <ConnectionView />
    </Announcer>,
  );
  await waitFor(() => expect(tokenField().value).toBe(credential));
  host.calls.length = 0;
  return host;
}

describe("changes are stored at once", () => {
  it("stores beta, shows the tunnel hint with the tunnel port, and hides it again for local", async () => {
    const host = await renderConnection();
    const user = userEvent.setup();
    expect(tunnelCommand()).toBeUndefined();

    await user.selectOptions(modeSelect(), "beta");
    await waitFor(() => expect(savedMark()).not.toBeNull());
    expect(host.savedFile).toMatchObject({ connection: { mode: "beta" } });
    expect(tunnelCommand()).toBe("ssh -N -L 18800:127.0.0.1:8800 beta");
    expect(screen.getByText("Tunnel vorher öffnen (Terminal):")).toBeTruthy();
    expect(screen.queryByText(/tunnel-beta\.ps1/)).toBeNull();

    await user.selectOptions(modeSelect(), "local");
    await waitFor(() => expect(host.savedFile).toMatchObject({ connection: { mode: "local" } }));
    expect(tunnelCommand()).toBeUndefined();
  });

  it("on Windows also names the tunnel script where the host says it lies", async () => {
    const host = installFakeHost({
      connection: { localDirectPort: backend().port, mode: "beta", localTunnelPort: 2222 },
      credential: "tok",
    });
    host.commands.set("tunnel_hint", () => ({ platform: "windows", script: "D:\\Apps\\Orvalen Studio\\tunnel-beta.ps1" }));
    render(<ConnectionView />);

    expect(await screen.findByText("Tunnel vorher öffnen (PowerShell):")).toBeTruthy();
    expect(tunnelCommand()).toBe("ssh -N -L 2222:127.0.0.1:8800 beta");
    expect(screen.getByText(/^powershell /).textContent).toBe(
      'powershell -ExecutionPolicy Bypass -File "D:\\Apps\\Orvalen Studio\\tunnel-beta.ps1" -LocalPort 2222',
    );
  });

  it("stores the token at every keystroke", async () => {
    const host = await renderConnection({}, "");
    await userEvent.setup().type(tokenField(), "abcde");

    await waitFor(() => expect(host.credential).toBe("abcde"));
    expect(commands(host, "credential:write").map((call) => call.args.token)).toEqual(["a", "ab", "abc", "abcd", "abcde"]);
    expect(commands(host, "store:save")).toHaveLength(5);
  });

  it("stores an emptied token as no token", async () => {
    const host = await renderConnection({ email: "anna@orvalen.de" }, "tok");
    await userEvent.setup().clear(tokenField());

    await waitFor(() => expect(commands(host, "credential:remove")).toHaveLength(1));
    expect(host.credential).toBeUndefined();
    expect(host.savedFile).toMatchObject({ connection: { email: "anna@orvalen.de" } });
  });

  it("shows no mark when storing fails", async () => {
    const host = await renderConnection();
    host.failures.set("store:save", "Datenträger voll");
    await userEvent.setup().selectOptions(modeSelect(), "beta");

    await waitFor(() => expect(commands(host, "store:save")).toHaveLength(1));
    await act(() => Promise.resolve());
    expect(savedMark()).toBeNull();
    expect(modeSelect().value).toBe("beta");
  });
});

describe("ports", () => {
  const portField = (label: string) => screen.getByLabelText<HTMLInputElement>(label);

  it("stores the port of each mode as typed, and the next call goes to it", async () => {
    const host = await renderConnection({ localDirectPort: 9 });
    const user = userEvent.setup();
    expect([portField("Port für local").value, portField("Port für beta (SSH-Tunnel)").value]).toEqual(["9", "18800"]);

    await user.clear(portField("Port für local"));
    await user.type(portField("Port für local"), String(backend().port));
    await waitFor(() => expect(host.savedFile).toMatchObject({ connection: { localDirectPort: backend().port } }));
    expect(screen.getByRole("option", { name: "local (localhost:" + backend().port + ")" })).toBeTruthy();

    await user.clear(portField("Port für beta (SSH-Tunnel)"));
    await user.type(portField("Port für beta (SSH-Tunnel)"), "2222");
    await waitFor(() => expect(host.savedFile).toMatchObject({ connection: { localTunnelPort: 2222 } }));

    await user.click(screen.getByRole("button", { name: "Verbindung testen" }));
    expect(await shownResult(/^OK · /)).toBeTruthy();
    expect(backend().requests.map((request) => request.url)).toContain("/health");
  });

  // Pasted at once: typed key by key, "65536" passes through the port 6553.
  it.each(["0", "65536", "80a", "", "2.5"])("keeps %j out of the record, with the reason beside the field", async (typed) => {
    const host = await renderConnection();
    fireEvent.change(portField("Port für beta (SSH-Tunnel)"), { target: { value: typed } });

    expect(screen.getByRole("alert").textContent).toBe("Der Port muss eine ganze Zahl von 1 bis 65535 sein.");
    expect(portField("Port für beta (SSH-Tunnel)").getAttribute("aria-invalid")).toBe("true");
    expect(portField("Port für beta (SSH-Tunnel)").value).toBe(typed);
    const saves = host.calls.filter((call) => call.command === "store:set").map((call) => call.args.value);
    expect(saves.every((value) => (value as { localTunnelPort: number }).localTunnelPort === 18800)).toBe(true);
  });
});

describe("settings that cannot be read", () => {
  it("stores nothing until they are read, and reads them again on request", async () => {
    const host = installFakeHost({ connection: { email: "anna@orvalen.de", localDirectPort: 9911, theme: "dunkel" }, credential: "tok" });
    host.failures.set("store:get", "Datei gesperrt");
    render(<ConnectionView />);

    const notice = within(await screen.findByRole("alert"));
    expect(notice.getByText("Datei gesperrt Solange sie nicht gelesen sind, wird hier nichts gespeichert.")).toBeTruthy();
    expect(modeSelect().disabled).toBe(true);
    expect(tokenField().disabled).toBe(true);
    expect(screen.getByLabelText<HTMLInputElement>("Port für local").disabled).toBe(true);

    host.failures.clear();
    await userEvent.setup().click(notice.getByRole("button", { name: "Erneut laden" }));
    await waitFor(() => expect(tokenField().value).toBe("tok"));
    expect(screen.getByLabelText<HTMLInputElement>("Port für local").value).toBe("9911");
    expect(host.calls.map((call) => call.command)).not.toContain("store:set");
  });
});

describe("the saved mark", () => {
  it("goes 1200 ms after each save that set it, whatever saves follow", async () => {
    const host = await renderConnection({}, "");
    // Only the view's own timers are faked; waiting for the host's answers needs
    // real ones, and so do user-event's waits, hence plain change events here.
    const realSetTimeout = globalThis.setTimeout;
    const settle = () => act(() => new Promise<void>((resolve) => realSetTimeout(resolve, 5)));
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });

    const typeAndStore = async (key: string) => {
      const saves = commands(host, "store:save").length;
      fireEvent.change(tokenField(), { target: { value: tokenField().value + key } });
      while (commands(host, "store:save").length === saves || savedMark() === null) await settle();
    };
    const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

    await typeAndStore("a"); // its timer ends at 1200
    await advance(1000);
    await typeAndStore("b"); // its timer ends at 2200
    await advance(199);
    expect(savedMark()).not.toBeNull();
    await advance(1);
    expect(savedMark()).toBeNull(); // the first save's timer, though "b" was saved later

    await typeAndStore("c"); // its timer ends at 2400
    await advance(999);
    expect(savedMark()).not.toBeNull();
    await advance(1);
    expect(savedMark()).toBeNull(); // the second save's timer
    await advance(200);
    expect(savedMark()).toBeNull();
  });
});

describe("the connection test", () => {
  const liveRegion = () => document.querySelector("[data-live-region]")!.textContent;
  const alertText = () => screen.queryByRole("alert")?.textContent;

  it("shows Teste… while the probe runs, then the backend's data and the token taken, said politely", async () => {
    await renderConnection();
    const probe = held(byPath({ "/health": answerJson(HEALTH), "/curate": answerJson([]) }));
    backend().route = probe.route;
    await userEvent.setup().click(screen.getByRole("button", { name: "Verbindung testen" }));

    expect(await screen.findByText("Teste…")).toBeTruthy();
    probe.release();
    expect(await shownResult("OK · sorterra 1.4.0 · Sink sqlite · Tokens 2")).toBeTruthy();
    expect(await shownResult("Token: angenommen ✓")).toBeTruthy();
    // Said once each, the token's line last (together when it follows at once).
    await waitFor(() => expect(liveRegion()).toMatch(/Token: angenommen ✓$/));
    expect(alertText()).toBeUndefined();
    expect(backend().requests.map((request) => [request.url, request.headers["x-sorterra-token"]])).toEqual([
      ["/health", undefined],
      ["/curate?limit=1&offset=0", "tok"],
    ]);
  });

  it("reports the backend and, apart from it, a token it refuses", async () => {
    await renderConnection();
    backend().route = byPath({ "/health": answerJson(HEALTH), "/curate": answerText("", 401) });
    await userEvent.setup().click(screen.getByRole("button", { name: "Verbindung testen" }));

    await waitFor(() => expect(alertText()).toBe("Token: abgelehnt (HTTP 401) – Sorterra nimmt dieses Token nicht an."));
    expect(await shownResult("OK · sorterra 1.4.0 · Sink sqlite · Tokens 2")).toBeTruthy();
    await waitFor(() => expect(liveRegion()).toBe("OK · sorterra 1.4.0 · Sink sqlite · Tokens 2"));
  });

  it("shows the failure's message after Fehler: as an alert, each failure anew", async () => {
    await renderConnection();
    backend().route = answerText("Wartung", 503);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Verbindung testen" }));

    await waitFor(() => expect(alertText()).toBe("Fehler: Sorterra /health HTTP 503"));
    const first = screen.getByRole("alert");
    expect(liveRegion()).toBe("");
    await user.click(screen.getByRole("button", { name: "Verbindung testen" }));
    await waitFor(() => expect(alertText()).toBe("Fehler: Sorterra /health HTTP 503"));
    expect(screen.getByRole("alert")).not.toBe(first);
  });

  it("tests the mode last stored", async () => {
    await renderConnection({ localDirectPort: 9, localTunnelPort: backend().port });
    const user = userEvent.setup();
    await user.selectOptions(modeSelect(), "beta");
    await waitFor(() => expect(savedMark()).not.toBeNull());
    await user.click(screen.getByRole("button", { name: "Verbindung testen" }));

    expect(await shownResult(/^OK · /)).toBeTruthy();
  });
});

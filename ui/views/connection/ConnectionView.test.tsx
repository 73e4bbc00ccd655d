import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answerJson, answerText } from "@client/backend/test-server";
import { installFakeHost, type FakeHost } from "@client/settings/test-host";
import { backendForEachTest, HEALTH, held } from "@ui/components/test-backend";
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

  it("shows Teste… while the probe runs, then the backend's data, said politely", async () => {
    await renderConnection();
    const probe = held(answerJson(HEALTH));
    backend().route = probe.route;
    await userEvent.setup().click(screen.getByRole("button", { name: "Verbindung testen" }));

    expect(await screen.findByText("Teste…")).toBeTruthy();
    probe.release();
    expect(await shownResult("OK · sorterra 1.4.0 · Sink sqlite · Tokens 2")).toBeTruthy();
    await waitFor(() => expect(liveRegion()).toBe("OK · sorterra 1.4.0 · Sink sqlite · Tokens 2"));
    expect(alertText()).toBeUndefined();
    expect(backend().requests[0].headers["x-sorterra-token"]).toBeUndefined();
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

import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import { UpdateBanner } from "./UpdateBanner";

// Every check the banner starts, so that a test can wait for its answer to be handled.
const checks = vi.hoisted((): Promise<unknown>[] => []);
vi.mock("@client/update", async (importOriginal) => {
  const actual = await importOriginal<typeof import("@client/update")>();
  return {
    ...actual,
    checkForUpdate: () => {
      const check = actual.checkForUpdate();
      checks.push(check);
      return check;
    },
  };
});

const METADATA = {
  rid: 7,
  currentVersion: "0.1.1",
  version: "0.2.0",
  date: null,
  body: "Schneller und stabiler.",
  rawJson: { version: "v0.2.0" },
};

// A host that offers 0.2.0 and whose downloads the test runs message by message: each
// click on "Jetzt aktualisieren" starts one, which ends when the test says so.
function hostOfferingUpdate() {
  const host = installFakeHost();
  host.commands.set("updater:check", () => METADATA);
  host.commands.set("process:restart", () => null);
  let download: { send(message: unknown): void; succeed(): void; fail(text: string): void } | undefined;
  host.commands.set(
    "updater:download_and_install",
    (args, send) =>
      new Promise((resolve, reject) => {
        download = {
          send: (message) => send(args.onEvent, message),
          succeed: () => resolve(null),
          fail: (text) => reject(text),
        };
      }),
  );
  const running = () => {
    if (!download) throw new Error("no download started");
    return download;
  };
  return {
    host,
    send: (message: unknown) => act(async () => running().send(message)),
    succeed: () => act(async () => running().succeed()),
    fail: (text: string) => act(async () => running().fail(text)),
  };
}

const bar = () => screen.queryByRole("region", { name: "Update verfügbar" });
const offeredBar = async () => screen.findByRole("region", { name: "Update verfügbar" });
const buttons = () => within(bar()!).queryAllByRole("button").map((button) => button.textContent);
const versionLine = () => within(bar()!).getByText(/^Version /).textContent;
const progressLine = () => within(bar()!).getByText(/^Wird installiert/);
const progress = () => progressLine().textContent;
const installButton = () => within(bar()!).getByRole("button", { name: "Jetzt aktualisieren" });
const commands = (host: FakeHost) => host.calls.map((call) => call.command);
// Lets the answer (or the failure) of every check so far reach the banner: its own
// handler was attached before this wait, so it has run when the wait ends.
const settle = () =>
  act(async () => {
    await Promise.allSettled(checks);
  });

describe("the offer", () => {
  it.each([
    ["outside the desktop host", () => undefined],
    [
      "when no newer release exists",
      () => {
        const host = installFakeHost();
        host.commands.set("updater:check", () => null);
        return host;
      },
    ],
    [
      "when the check fails",
      () => {
        const host = installFakeHost();
        host.failures.set("updater:check", "Keine gültige Version gefunden");
        return host;
      },
    ],
  ])("is not shown %s, and nothing is drawn", async (_, setUp) => {
    const host = setUp();
    const { container } = render(<UpdateBanner />);
    if (host) await waitFor(() => expect(commands(host)).toEqual(["updater:check"]));
    await settle();
    expect(container.innerHTML).toBe("");
  });

  it("shows the new version with both choices, asking once", async () => {
    const { host } = hostOfferingUpdate();
    render(<UpdateBanner />);
    const shown = await offeredBar();
    expect(within(shown).getByText("Update verfügbar")).toBeTruthy();
    expect(versionLine()).toBe("Version 0.2.0");
    expect(buttons()).toEqual(["Jetzt aktualisieren", "×"]);
    // The × says what it does in its tooltip.
    await userEvent.setup().hover(within(shown).getByRole("button", { name: "Später" }));
    expect(document.querySelector("[data-tooltip]")?.textContent).toBe("Später");
    expect(host.calls).toEqual([{ command: "updater:check", args: {} }]);
  });

  it("goes at once with Später, and comes back only with a new banner", async () => {
    const { host } = hostOfferingUpdate();
    const user = userEvent.setup();
    const first = render(<UpdateBanner />);
    await user.click(within(await offeredBar()).getByRole("button", { name: "Später" }));
    expect(first.container.innerHTML).toBe("");
    await settle();
    expect(bar()).toBeNull();

    // Signing out and in again creates the banner anew, which checks again.
    first.unmount();
    render(<UpdateBanner />);
    await offeredBar();
    expect(commands(host)).toEqual(["updater:check", "updater:check"]);
  });
});

describe("installing", () => {
  it("shows the download's progress in whole percents, then restarts", async () => {
    const { host, send, succeed } = hostOfferingUpdate();
    const user = userEvent.setup();
    render(<UpdateBanner />);
    await user.click(within(await offeredBar()).getByRole("button", { name: "Jetzt aktualisieren" }));
    expect(progress()).toBe("Wird installiert… ");
    expect(buttons()).toEqual([]);

    await send({ event: "Started", data: { contentLength: 1000 } });
    const steps: [unknown, string][] = [
      [{ event: "Progress", data: { chunkLength: 4 } }, "Wird installiert… "], // 0.004
      [{ event: "Progress", data: { chunkLength: 2 } }, "Wird installiert… 1%"], // 0.006
      [{ event: "Progress", data: { chunkLength: 494 } }, "Wird installiert… 50%"], // 0.5
      [{ event: "Progress", data: { chunkLength: 500 } }, "Wird installiert… 100%"], // 1
      [{ event: "Finished" }, "Wird installiert… 100%"],
    ];
    for (const [message, shown] of steps) {
      await send(message);
      expect(progress()).toBe(shown);
    }

    await succeed();
    await waitFor(() => expect(commands(host)).toContain("process:restart"));
    // The application is restarting: the bar keeps its state, the buttons stay away.
    expect(progress()).toBe("Wird installiert… 100%");
    expect(buttons()).toEqual([]);
  });

  it("shows no percentage for a download of unknown size until it has ended", async () => {
    const { send } = hostOfferingUpdate();
    const user = userEvent.setup();
    render(<UpdateBanner />);
    await user.click(within(await offeredBar()).getByRole("button", { name: "Jetzt aktualisieren" }));
    await send({ event: "Started", data: { contentLength: null } });
    await send({ event: "Progress", data: { chunkLength: 600 } });
    expect(progress()).toBe("Wird installiert… ");
    await send({ event: "Finished" });
    expect(progress()).toBe("Wird installiert… 100%");
  });

  it("returns to the buttons with Update fehlgeschlagen, and a new attempt starts from the last percentage", async () => {
    const { host, send, fail } = hostOfferingUpdate();
    const user = userEvent.setup();
    render(<UpdateBanner />);
    await offeredBar();
    await user.click(installButton());
    // The progress takes the place of the button, and its focus.
    expect(document.activeElement).toBe(progressLine());
    await send({ event: "Started", data: { contentLength: 10 } });
    await send({ event: "Progress", data: { chunkLength: 10 } });
    await send({ event: "Finished" });
    // The signature is checked after the download: 100% is shown meanwhile.
    expect(progress()).toBe("Wird installiert… 100%");
    await fail("Die Signatur des Updates passt nicht zum Paket.");

    expect(versionLine()).toBe("Version 0.2.0 · Update fehlgeschlagen");
    expect(buttons()).toEqual(["Jetzt aktualisieren", "×"]);
    expect(commands(host)).not.toContain("process:restart");
    // The focus is back on the button, which tells what failed.
    expect(document.activeElement).toBe(installButton());
    expect(document.getElementById(installButton().getAttribute("aria-describedby")!)!.textContent).toBe(
      "Version 0.2.0 · Update fehlgeschlagen",
    );

    await user.click(installButton());
    expect(versionLine()).toBe("Version 0.2.0");
    expect(progress()).toBe("Wird installiert… 100%");
    await send({ event: "Started", data: { contentLength: 10 } });
    await send({ event: "Progress", data: { chunkLength: 3 } });
    expect(progress()).toBe("Wird installiert… 30%");
    await fail("Die Installation ist fehlgeschlagen (Exit-Status 1).");

    // A failed offer can still be put off.
    await user.click(within(bar()!).getByRole("button", { name: "Später" }));
    expect(bar()).toBeNull();
    expect(commands(host).filter((command) => command === "updater:download_and_install")).toHaveLength(2);
  });
});

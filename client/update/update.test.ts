import { failed } from "@client/test-support/failures";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { HostBridge, HostChannel } from "@client/host/bridge";
import { checkForUpdate, type UpdateOffer } from ".";

interface Call {
  command: string;
  args: Record<string, unknown>;
}

type Answer = (args: Record<string, unknown>, channels: Map<number, (message: unknown) => void>) => unknown;

// A stand-in for the host's bridge: records each command as it crosses the wire (as
// JSON, channels by their id) and answers from a table; a thrown text is a rejection.
function installBridge(answers: Record<string, Answer>): Call[] {
  const calls: Call[] = [];
  const channels = new Map<number, (message: unknown) => void>();
  let nextChannel = 1;
  const bridge: HostBridge = {
    async invoke(command, args = {}) {
      const sent = JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
      calls.push({ command, args: sent });
      const answer = answers[command];
      if (!answer) throw `unbekannter Befehl ${command}`;
      return answer(sent, channels) ?? null;
    },
    channel(onMessage): HostChannel {
      const id = nextChannel++;
      channels.set(id, onMessage);
      return { id, toJSON: () => ({ __orvalenChannel: id }) };
    },
  };
  window.__ORVALEN_IPC__ = bridge;
  return calls;
}

const METADATA = {
  rid: 4,
  currentVersion: "0.1.1",
  version: "0.2.0",
  date: "2025-06-01T12:00:00Z",
  body: "Schneller.",
  rawJson: { version: "v0.2.0" },
};

// The download command sends `events` on its channel, then answers or fails.
function downloading(events: unknown[], failure?: string): Answer {
  return (args, channels) => {
    const channel = channels.get((args.onEvent as { __orvalenChannel: number }).__orvalenChannel);
    for (const event of events) channel?.(event);
    if (failure !== undefined) throw failure;
    return null;
  };
}

async function availableOffer(download: Answer): Promise<{ offer: UpdateOffer; calls: Call[] }> {
  const calls = installBridge({
    "updater:check": () => METADATA,
    "updater:download_and_install": download,
    "process:restart": () => null,
  });
  const offer = await checkForUpdate();
  if (!offer?.available) throw new Error("no offer");
  return { offer, calls };
}

afterEach(() => {
  vi.doUnmock("@client/host/services/updater");
  vi.resetModules();
});

describe("checkForUpdate", () => {
  it("yields nothing outside the desktop host", async () => {
    expect(await checkForUpdate()).toBeUndefined();
  });

  it("sends the check command without arguments and offers the newer release", async () => {
    const calls = installBridge({ "updater:check": () => METADATA });
    const offer = await checkForUpdate();
    expect(offer).toMatchObject({ available: true, version: "0.2.0", notes: "Schneller." });
    expect(calls).toEqual([{ command: "updater:check", args: {} }]);
  });

  it("leaves the notes out when the release has none", async () => {
    installBridge({ "updater:check": () => ({ ...METADATA, body: null }) });
    const offer = await checkForUpdate();
    expect(offer?.available).toBe(true);
    expect(offer).not.toHaveProperty("notes");
  });

  it("offers nothing to install when there is no newer release", async () => {
    const calls = installBridge({ "updater:check": () => null });
    const offer = await checkForUpdate();
    expect(offer?.available).toBe(false);
    await expect(offer?.install(() => expect.unreachable())).resolves.toBeUndefined();
    expect(calls.map((call) => call.command)).toEqual(["updater:check"]);
  });

  it.each([
    ["a failure text", "Auf dem Update-Server wurde keine gültige Version gefunden."],
    ["an error object", new Error("kaputt")],
  ])("yields nothing when the check fails with %s", async (_case, failure) => {
    installBridge({
      "updater:check": () => {
        throw failure;
      },
    });
    expect(await checkForUpdate()).toBeUndefined();
  });

  it("yields nothing when the updater module does not load", async () => {
    installBridge({ "updater:check": () => METADATA });
    vi.resetModules();
    vi.doMock("@client/host/services/updater", () => {
      throw new Error("Modul fehlt");
    });
    const { checkForUpdate: freshCheck } = await import(".");
    expect(await freshCheck()).toBeUndefined();
  });
});

describe("install of an offer", () => {
  it.each<[string, unknown[], number[]]>([
    [
      "a known total",
      [
        { event: "Started", data: { contentLength: 100 } },
        { event: "Progress", data: { chunkLength: 30 } },
        { event: "Progress", data: { chunkLength: 30 } },
        { event: "Progress", data: { chunkLength: 40 } },
        { event: "Finished" },
      ],
      [0.3, 0.6, 1, 1],
    ],
    [
      "more bytes than announced",
      [
        { event: "Started", data: { contentLength: 10 } },
        { event: "Progress", data: { chunkLength: 8 } },
        { event: "Progress", data: { chunkLength: 8 } },
        { event: "Finished" },
      ],
      [0.8, 1, 1],
    ],
    [
      "no total",
      [
        { event: "Started", data: { contentLength: null } },
        { event: "Progress", data: { chunkLength: 10 } },
        { event: "Progress", data: { chunkLength: 20 } },
        { event: "Finished" },
      ],
      [1],
    ],
    [
      "a total of zero",
      [
        { event: "Started", data: { contentLength: 0 } },
        { event: "Progress", data: { chunkLength: 5 } },
        { event: "Finished" },
      ],
      [1],
    ],
    [
      "members missing",
      [
        { event: "Started", data: { contentLength: 50 } },
        { event: "Progress", data: {} },
        { event: "Progress", data: { chunkLength: 25 } },
        { event: "Finished" },
      ],
      [0, 0.5, 1],
    ],
    ["an empty body", [{ event: "Finished" }], [1]],
  ])("reports progress for %s, then restarts", async (_case, events, expected) => {
    const { offer, calls } = await availableOffer(downloading(events));
    const reported: number[] = [];
    await offer.install((fraction) => reported.push(fraction));
    expect(reported).toEqual(expected);
    expect(calls.slice(1)).toEqual([
      { command: "updater:download_and_install", args: { rid: 4, onEvent: { __orvalenChannel: 1 } } },
      { command: "process:restart", args: {} },
    ]);
  });

  it("counts anew for every install", async () => {
    const events = [
      { event: "Started", data: { contentLength: 4 } },
      { event: "Progress", data: { chunkLength: 2 } },
      { event: "Finished" },
    ];
    const { offer } = await availableOffer(downloading(events));
    for (let attempt = 0; attempt < 2; attempt++) {
      const reported: number[] = [];
      await offer.install((fraction) => reported.push(fraction));
      expect(reported).toEqual([0.5, 1]);
    }
  });

  it("works without a progress callback", async () => {
    const events = [{ event: "Progress", data: { chunkLength: 1 } }, { event: "Finished" }];
    const { offer, calls } = await availableOffer(downloading(events));
    await expect(offer.install()).resolves.toBeUndefined();
    expect(calls.at(-1)?.command).toBe("process:restart");
  });

  it("fails with the host's text and does not restart", async () => {
    const text = "Das Update ist mit einem anderen Schlüssel signiert (Schlüssel-ID 1, erwartet 2).";
    const events = [
      { event: "Started", data: { contentLength: 3 } },
      { event: "Progress", data: { chunkLength: 3 } },
      { event: "Finished" },
    ];
    const { offer, calls } = await availableOffer(downloading(events, text));
    const reported: number[] = [];
    await expect(offer.install((fraction) => reported.push(fraction))).rejects.toMatchObject(failed(text));
    // The signature is checked after the download: the page has already shown 1.
    expect(reported).toEqual([1, 1]);
    expect(calls.map((call) => call.command)).not.toContain("process:restart");
  });

  it("fails with the text of a refused restart", async () => {
    const { offer } = await availableOffer(downloading([{ event: "Finished" }]));
    window.__ORVALEN_IPC__ = {
      ...window.__ORVALEN_IPC__!,
      invoke: async (command) => {
        if (command === "process:restart") throw "Befehl nicht erlaubt";
        return null;
      },
    };
    await expect(offer.install()).rejects.toMatchObject(failed("Befehl nicht erlaubt"));
  });
});

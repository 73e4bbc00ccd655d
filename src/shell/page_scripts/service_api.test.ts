// The global service object's script, with a list of commands as the host writes it in,
// over a stand-in bridge.
import { describe, expect, it } from "vitest";
import serviceApiSource from "./service_api.js?raw";

interface Call {
  command: string;
  args: Record<string, unknown>;
}

type ServiceObject = Record<string, Record<string, (args?: Record<string, unknown>) => unknown>>;

// Runs the script against a window of its own, as a fresh document would.
function installServiceObject(commands: Array<[string, string[]]>): {
  api: ServiceObject;
  calls: Call[];
  page: Record<string, unknown>;
} {
  const page: Record<string, unknown> = {};
  const calls: Call[] = [];
  page.__ORVALEN_IPC__ = {
    invoke: (command: string, args: Record<string, unknown>) => {
      calls.push({ command, args });
      return Promise.resolve(null);
    },
    channel: (onMessage: (message: unknown) => void) => ({ channelFor: onMessage }),
  };
  const placeholder = "[] /* granted commands */";
  expect(serviceApiSource).toContain(placeholder);
  new Function("window", serviceApiSource.replace(placeholder, JSON.stringify(commands)))(page);
  return { api: page.__ORVALEN__ as ServiceObject, calls, page };
}

describe("the global service object", () => {
  it("offers each granted command under its service, by its camel-cased name", async () => {
    const { api, calls } = installServiceObject([
      ["store:load", []],
      ["updater:download_and_install", ["onEvent"]],
    ]);
    expect(Object.keys(api).sort()).toEqual(["store", "updater"]);
    await api.store.load({ path: "studio.json" });
    await api.store.load();
    expect(calls).toEqual([
      { command: "store:load", args: { path: "studio.json" } },
      { command: "store:load", args: {} },
    ]);
    expect(api.updater.downloadAndInstall).toBeTypeOf("function");
  });

  it("turns a function given for a channel argument into a channel, and nothing else", async () => {
    const { api, calls } = installServiceObject([["updater:download_and_install", ["onEvent"]]]);
    const onEvent = () => undefined;
    await api.updater.downloadAndInstall({ rid: 3, onEvent, note: onEvent });
    expect(calls[0].args).toEqual({ rid: 3, onEvent: { channelFor: onEvent }, note: onEvent });
  });

  it("cannot be replaced or extended by the page", () => {
    const { api, page } = installServiceObject([["store:get", []]]);
    expect(Object.isFrozen(api)).toBe(true);
    expect(Object.isFrozen(api.store)).toBe(true);
    expect(() => {
      page.__ORVALEN__ = {};
    }).toThrow(TypeError);
  });
});

// The unit tests' stand-in for the host (client/test-support/fake-host.ts) held to the
// host's contract, so that what the page's unit tests rely on is what the host does.
import { beforeAll } from "vitest";
import type { HostBridge } from "@client/host/bridge";
import { installFakeHost } from "@client/test-support/fake-host";
import { describeHostContract } from "./run-contract";

// One host for the whole table, kept past the setup's removal of the bridge after each test.
let bridge: HostBridge;
beforeAll(() => {
  installFakeHost({ drafts: {}, conversations: {}, downloads: new Map() });
  bridge = window.__ORVALEN_IPC__!;
});

describeHostContract("the unit tests' fake host", () => (command, args) =>
  bridge.invoke(command, args).then(
    (value) => ({ ok: true, value }),
    (error) => ({ ok: false, error: String(error) }),
  ),
);

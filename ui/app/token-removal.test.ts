import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost } from "@client/test-support/fake-host";
import { RETRY_PAUSES_MS, removeTokenUntilGone } from "./token-removal";

afterEach(() => {
  vi.useRealTimers();
});

// Only the pauses between tries are faked; the bridge answers with promises.
function start(failure = "Schlüsselbund gesperrt") {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  const host = installFakeHost({ connection: { email: "a@b.de" }, credential: "alt" });
  host.failures.set("credential:remove", failure);
  const reasons: (string | undefined)[] = [];
  const run = removeTokenUntilGone((reason) => reasons.push(reason));
  const removals = () => host.calls.filter((call) => call.command === "credential:remove").length;
  return { host, run, reasons, removals };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

describe("removeTokenUntilGone", () => {
  it("says why the token stays, tries again after each pause, and says when it is gone", async () => {
    const { host, run, reasons, removals } = start();
    await run.firstTry;
    expect(reasons).toEqual(["Schlüsselbund gesperrt"]);
    expect(host.credential).toBe("alt");

    await vi.advanceTimersByTimeAsync(RETRY_PAUSES_MS[0] - 1);
    expect(removals()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(removals()).toBe(2);
    await vi.advanceTimersByTimeAsync(RETRY_PAUSES_MS[1]);
    expect(removals()).toBe(3);

    host.failures.clear();
    await vi.advanceTimersByTimeAsync(RETRY_PAUSES_MS[2]);
    expect(host.credential).toBeUndefined();
    expect(reasons.at(-1)).toBeUndefined();
    await vi.advanceTimersByTimeAsync(10 * RETRY_PAUSES_MS.at(-1)!);
    expect(removals()).toBe(4);
  });

  it("keeps trying at the longest pause", async () => {
    const { run, removals } = start();
    await run.firstTry;
    for (const pause of RETRY_PAUSES_MS) await vi.advanceTimersByTimeAsync(pause);
    const tried = removals();
    await vi.advanceTimersByTimeAsync(RETRY_PAUSES_MS.at(-1)!);
    expect(removals()).toBe(tried + 1);
  });

  it("tries no more once cancelled, so a new sign-in keeps its token", async () => {
    const { host, run, removals } = start();
    await run.firstTry;
    run.cancel();
    host.failures.clear();
    host.credential = "neu";

    await vi.advanceTimersByTimeAsync(10 * RETRY_PAUSES_MS.at(-1)!);
    await flush();
    expect(removals()).toBe(1);
    expect(host.credential).toBe("neu");
  });

  it("saves nothing when cancelled while reading the settings", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const host = installFakeHost({ connection: { email: "a@b.de" }, credential: "alt" });
    let answer = () => {};
    host.holds.set("store:get", new Promise<void>((resolve) => (answer = resolve)));
    const run = removeTokenUntilGone(() => {});
    run.cancel();
    answer();
    await run.firstTry;
    expect(host.calls.map((call) => call.command)).not.toContain("credential:remove");
  });
});

import { failed } from "@client/test-support/failures";
import { describe, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import {
  backendBaseUrl,
  defaultSettings,
  forgetToken,
  loadSettings,
  parsePort,
  saveSettings,
  sendFirstReading,
  tokenKeptForThisRunOnly,
  type ConnectionSettings,
} from ".";

const DEFAULTS = { mode: "local", email: "", localTunnelPort: 18800, localDirectPort: 8800, token: "" };
const { token: _token, ...DEFAULTS_WITHOUT_TOKEN } = DEFAULTS;

describe("loadSettings inside the host", () => {
  it.each<[string, { connection?: unknown; credential?: string }, Partial<ConnectionSettings>]>([
    ["no file and no credential", {}, DEFAULTS],
    ["only mode beta", { connection: { mode: "beta" } }, { ...DEFAULTS, mode: "beta" }],
    [
      "a legacy token in the file and no credential",
      { connection: { email: "a@b.de", token: "alt" } },
      { email: "a@b.de", token: "alt" },
    ],
    ["a credential beside a differing legacy token", { connection: { token: "alt" }, credential: "neu" }, { token: "neu" }],
    ["a credential and no file", { credential: "neu" }, { ...DEFAULTS, token: "neu" }],
    [
      "members the record does not define",
      { connection: { mode: "beta", theme: "dunkel", window: { width: 1280 } } },
      { mode: "beta", theme: "dunkel", window: { width: 1280 } },
    ],
    ["a port changed in the file", { connection: { localDirectPort: 9911 } }, { ...DEFAULTS, localDirectPort: 9911 }],
    ["a record that is not an object", { connection: "kaputt" }, DEFAULTS],
    ["a record that is an array", { connection: [1, 2] }, DEFAULTS],
    ["known members of the wrong type", { connection: { localTunnelPort: "abc", mode: 7, email: "x@y.de" } }, { ...DEFAULTS, email: "x@y.de" }],
    ["ports out of range", { connection: { localTunnelPort: 0, localDirectPort: 65536 } }, DEFAULTS],
    ["ports that are no whole numbers", { connection: { localTunnelPort: 80.5, localDirectPort: -1 } }, DEFAULTS],
    ["the highest and the lowest port", { connection: { localTunnelPort: 65535, localDirectPort: 1 } }, { localTunnelPort: 65535, localDirectPort: 1 }],
  ])("%s", async (_case, start, expected) => {
    installFakeHost(start);
    expect(await loadSettings()).toMatchObject(expected);
  });

  it("reaches the tunnel port when the file holds only mode beta", async () => {
    installFakeHost({ connection: { mode: "beta" } });
    expect(backendBaseUrl(await loadSettings())).toBe("http://127.0.0.1:18800");
  });

  it("reads the key connection of studio.json, opened with autoSave, and the token in one round trip each time", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de" }, credential: "tok" });
    await loadSettings();
    expect(await loadSettings()).toMatchObject({ email: "a@b.de", token: "tok" });
    const reading = { command: "store:read_with_token", args: { path: "studio.json", key: "connection", options: { autoSave: true } } };
    expect(host.calls).toEqual([reading, reading]);
  });

  it("saves through the store that reading opened", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de" } });
    await saveSettings({ ...(await loadSettings()), email: "b@c.de" });
    expect(host.calls.map((call) => call.command)).not.toContain("store:load");
    expect(host.savedFile).toEqual({ connection: { ...DEFAULTS_WITHOUT_TOKEN, email: "b@c.de" } });
  });

  it.each(["store:load", "store:get", "credential:read"])("passes a failing %s on as its text", async (command) => {
    const host = installFakeHost();
    host.failures.set(command, "Schlüsselbund gesperrt");
    await expect(loadSettings()).rejects.toMatchObject(failed("Schlüsselbund gesperrt"));
  });

  it("tries to open the store again after a failed load", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de" } });
    host.failures.set("store:load", "belegt");
    await expect(loadSettings()).rejects.toMatchObject(failed("belegt"));
    host.failures.clear();
    expect((await loadSettings()).email).toBe("a@b.de");
  });
});

describe("readings shared at start", () => {
  const readings = (host: FakeHost) => host.calls.filter((call) => call.command === "store:read_with_token");

  it("lets calls that ask while a reading is on its way share it, and reads anew once it is answered", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de" }, credential: "tok" });
    const together = await Promise.all([loadSettings(), loadSettings(), loadSettings()]);
    expect(together.map((settings) => settings.token)).toEqual(["tok", "tok", "tok"]);
    expect(readings(host)).toHaveLength(1);
    // Each caller gets a record of its own.
    together[0].email = "geändert";
    expect(together[1].email).toBe("a@b.de");

    host.credential = "neu";
    expect((await loadSettings()).token).toBe("neu");
    expect(readings(host)).toHaveLength(2);
  });

  it("reads anew when a save began after the reading", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de" } });
    let answer = () => {};
    host.holds.set("store:get", new Promise<void>((resolve) => (answer = resolve)));
    const before = loadSettings();
    const saved = saveSettings({ ...defaultSettings(), email: "b@c.de", token: "t" });
    const after = loadSettings();
    answer();
    await Promise.all([before, saved]);
    expect(readings(host)).toHaveLength(2);
    expect(await after).toMatchObject({ email: "b@c.de", token: "t" });
  });

  it("takes the reading sent while the page was parsed, once", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de" }, credential: "tok" });
    sendFirstReading();
    expect(readings(host)).toHaveLength(1);
    expect(await loadSettings()).toMatchObject({ email: "a@b.de", token: "tok" });
    expect(readings(host)).toHaveLength(1);
    await loadSettings();
    expect(readings(host)).toHaveLength(2);
  });

  it("passes a failure of the reading sent while the page was parsed on as the host's text", async () => {
    const host = installFakeHost();
    host.failures.set("credential:read", "Schlüsselbund gesperrt");
    sendFirstReading();
    await expect(loadSettings()).rejects.toMatchObject(failed("Schlüsselbund gesperrt"));
    host.failures.clear();
    expect(await loadSettings()).toMatchObject({ token: "" });
  });
});

describe("saveSettings inside the host", () => {
  it("stores the token in the credential first, then the record without it, then saves", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de", token: "alt", theme: "dunkel" } });
    const settings = await loadSettings();
    host.calls.length = 0;

    await saveSettings(settings);

    expect(host.calls.map((call) => call.command)).toEqual(["credential:write", "store:set", "store:save"]);
    expect(host.credential).toBe("alt");
    expect(host.savedFile).toEqual({
      connection: { email: "a@b.de", mode: "local", localTunnelPort: 18800, localDirectPort: 8800, theme: "dunkel" },
    });
  });

  it("removes the credential when the token is empty and keeps the rest", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de", mode: "beta" }, credential: "geheim" });
    await saveSettings({ ...(await loadSettings()), token: "" });

    expect(host.credential).toBeUndefined();
    expect(host.calls.map((call) => call.command)).toContain("credential:remove");
    expect(await loadSettings()).toMatchObject({ email: "a@b.de", mode: "beta", token: "" });
  });

  it("leaves the file holding the last record when an earlier save is answered late", async () => {
    const host = installFakeHost();
    let answerFirstWrite = () => {};
    host.holds.set("credential:write", new Promise<void>((resolve) => (answerFirstWrite = resolve)));

    const first = saveSettings({ ...defaultSettings(), email: "erst@b.de", token: "t1" });
    const second = saveSettings({ ...defaultSettings(), email: "zuletzt@b.de", token: "t2" });
    answerFirstWrite();
    await Promise.all([first, second]);

    expect(host.credential).toBe("t2");
    expect(host.savedFile).toMatchObject({ connection: { email: "zuletzt@b.de" } });
  });

  it.each(["credential:write", "credential:remove"])("writes studio.json even when %s fails, then passes the failure on", async (command) => {
    const host = installFakeHost();
    const refusal = "Der Schlüsselbund des Systems hat den Zugriff verweigert: Er ist gesperrt und wurde nicht entsperrt.";
    host.failures.set(command, refusal);
    const token = command === "credential:write" ? "t" : "";
    // The host's reason reaches the page as it is: it is what the user reads.
    await expect(saveSettings({ ...defaultSettings(), email: "a@b.de", mode: "beta", token })).rejects.toHaveProperty("message", refusal);

    expect(host.savedFile).toMatchObject({ connection: { email: "a@b.de", mode: "beta" } });
  });

  it.each(["credential:write", "store:set", "store:save"])("passes a failing %s on and still runs the next save", async (command) => {
    const host = installFakeHost();
    host.failures.set(command, "Zugriff verweigert");
    await expect(saveSettings({ ...defaultSettings(), token: "t" })).rejects.toMatchObject(failed("Zugriff verweigert"));

    host.failures.clear();
    await saveSettings({ ...defaultSettings(), email: "b@c.de", token: "t" });
    expect(host.savedFile).toMatchObject({ connection: { email: "b@c.de" } });
  });
});

describe("forgetToken", () => {
  it("removes the token and keeps the record as stored, extra members included", async () => {
    const stored = { email: "a@b.de", mode: "beta", localTunnelPort: 2222, localDirectPort: 3333, theme: "dunkel" };
    const host = installFakeHost({ connection: stored, credential: "geheim" });
    await forgetToken();

    expect(host.credential).toBeUndefined();
    expect(host.savedFile).toEqual({ connection: stored });
  });

  it("saves nothing when the record cannot be read", async () => {
    const host = installFakeHost({ connection: { email: "a@b.de" }, credential: "geheim" });
    host.failures.set("store:get", "Datei gesperrt");
    await expect(forgetToken()).rejects.toMatchObject(failed("Datei gesperrt"));

    expect(host.calls.map((call) => call.command)).not.toContain("store:set");
    expect(host.credential).toBe("geheim");
  });
});

describe("parsePort", () => {
  it.each<[string, number | undefined]>([
    ["8800", 8800],
    [" 18800 ", 18800],
    ["1", 1],
    ["65535", 65535],
    ["0", undefined],
    ["65536", undefined],
    ["", undefined],
    ["88a", undefined],
    ["-80", undefined],
    ["80.5", undefined],
    ["1e3", undefined],
    ["123456", undefined],
  ])("%j is %s", (text, port) => {
    expect(parsePort(text)).toBe(port);
  });
});

describe("outside the host", () => {
  it("yields the defaults with the build-time token and persists nothing", async () => {
    expect(await loadSettings()).toEqual({ ...DEFAULTS, token: __STUDIO_DEFAULT_TOKEN__ });
    await expect(saveSettings({ ...DEFAULTS, email: "a@b.de", token: "t" })).resolves.toBeUndefined();
    expect((await loadSettings()).email).toBe("");
  });
});

describe("tokenKeptForThisRunOnly", () => {
  it.each<[string, () => void, string | null]>([
    ["a credential store that keeps the token", () => installFakeHost(), null],
    [
      "no credential store in the session",
      () => installFakeHost({ keptForThisRunOnly: "In dieser Sitzung läuft kein Schlüsselbund." }),
      "In dieser Sitzung läuft kein Schlüsselbund.",
    ],
    ["a host that fails to answer", () => installFakeHost().failures.set("credential:keeping", "kaputt"), null],
    ["outside the host", () => {}, null],
  ])("%s", async (_case, start, expected) => {
    start();
    expect(await tokenKeptForThisRunOnly()).toBe(expected);
  });
});

describe("backendBaseUrl", () => {
  it.each([
    ["beta", "http://127.0.0.1:18800"],
    ["local", "http://127.0.0.1:8800"],
    ["Beta", "http://127.0.0.1:8800"],
    ["BETA", "http://127.0.0.1:8800"],
    ["", "http://127.0.0.1:8800"],
    ["remote", "http://127.0.0.1:8800"],
  ])("mode %j uses %s", (mode, url) => {
    expect(backendBaseUrl({ ...defaultSettings(), mode })).toBe(url);
  });

  it("uses the ports the record carries", () => {
    const settings = { ...defaultSettings(), localTunnelPort: 2222, localDirectPort: 3333 };
    expect(backendBaseUrl({ ...settings, mode: "beta" })).toBe("http://127.0.0.1:2222");
    expect(backendBaseUrl(settings)).toBe("http://127.0.0.1:3333");
  });
});

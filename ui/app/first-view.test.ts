import { describe, expect, it } from "vitest";
import { defaultSettings } from "@client/settings";
import { drawnStart, showsDrawnView, type DrawnStart, type StartFacts } from "./first-view";

const facts = (connection: unknown, tokenStored: boolean | null): StartFacts => ({ connection, tokenStored });
const login = (changes: object): DrawnStart => ({ view: "login", settings: { ...defaultSettings(), ...changes } });

describe("the first view that what the host knows leads to", () => {
  it.each<[string, StartFacts | undefined, DrawnStart]>([
    ["outside the host", undefined, login({})],
    ["nothing stored", facts(null, false), login({})],
    ["stored ports and mode", facts({ mode: "beta", localDirectPort: 8801, localTunnelPort: 18801 }, false), login({ mode: "beta", localDirectPort: 8801, localTunnelPort: 18801 })],
    ["an e-mail without a token", facts({ email: "anna@orvalen.de" }, false), login({ email: "anna@orvalen.de" })],
    ["a token without an e-mail", facts({}, true), login({ token: "stored" })],
    ["signed in", facts({ email: "anna@orvalen.de" }, true), { view: "layout", email: "anna@orvalen.de" }],
    // An older file's token, which the host passes on as a stand-in, signs in too.
    ["a token left in the file", facts({ email: "anna@orvalen.de", token: "stored" }, false), { view: "layout", email: "anna@orvalen.de" }],
    ["a damaged record", facts({ localDirectPort: "abc", email: 7 }, false), login({})],
    ["a token not known in time", facts({ email: "anna@orvalen.de" }, null), { view: "none" }],
  ])("%s", (_case, given, expected) => {
    expect(drawnStart(given)).toMatchObject(expected);
  });
});

describe("whether the drawn view stands for the settings the script reads", () => {
  const stored = (changes: object) => ({ settings: { ...defaultSettings(), ...changes } });
  const layout: DrawnStart = { view: "layout", email: "anna@orvalen.de" };
  it.each<[string, DrawnStart, Parameters<typeof showsDrawnView>[1], boolean]>([
    ["the login view of nothing stored", login({}), stored({}), true],
    ["the login view with a token but no e-mail", login({}), stored({ token: "tok" }), true],
    ["the login view with its ports, mode and e-mail", login({ mode: "beta", email: "a@b.de", localDirectPort: 1 }), stored({ mode: "beta", email: "a@b.de", localDirectPort: 1 }), true],
    ["another direct port", login({}), stored({ localDirectPort: 8801 }), false],
    ["another tunnel port", login({}), stored({ localTunnelPort: 18801 }), false],
    ["another mode", login({}), stored({ mode: "beta" }), false],
    ["another e-mail", login({}), stored({ email: "anna@orvalen.de" }), false],
    ["the login view, but signed in", login({}), stored({ email: "anna@orvalen.de", token: "tok" }), false],
    ["the layout of the same user", layout, stored({ email: "anna@orvalen.de", token: "tok" }), true],
    ["the layout, but another user", layout, stored({ email: "ben@orvalen.de", token: "tok" }), false],
    ["the layout, but signed out meanwhile", layout, stored({ email: "anna@orvalen.de" }), false],
    ["nothing drawn", { view: "none" }, stored({}), false],
    ["unreadable settings", login({}), { failure: new Error("gesperrt") }, false],
  ])("%s", (_case, drawn, outcome, expected) => {
    expect(showsDrawnView(drawn, outcome)).toBe(expected);
  });
});

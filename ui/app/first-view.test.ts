import { describe, expect, it } from "vitest";
import { defaultSettings } from "@client/settings";
import { showsFirstView } from "./first-view";

describe("whether the login view drawn at build time stands for the stored settings", () => {
  const stored = (changes: object) => ({ settings: { ...defaultSettings(), ...changes } });
  it.each<[string, Parameters<typeof showsFirstView>[0], boolean]>([
    ["nothing stored", stored({}), true],
    ["a token without an e-mail", stored({ token: "tok" }), true],
    ["an e-mail to fill in", stored({ email: "anna@orvalen.de" }), false],
    ["another mode", stored({ mode: "beta" }), false],
    ["another port of mode local", stored({ localDirectPort: 9000 }), false],
    ["another port of mode beta", stored({ localTunnelPort: 2222 }), false],
    ["signed in", stored({ email: "anna@orvalen.de", token: "tok" }), false],
    ["unreadable settings", { failure: new Error("gesperrt") }, false],
  ])("%s: %s", (_case, outcome, expected) => {
    expect(showsFirstView(outcome)).toBe(expected);
  });
});

import { describe, expect, it } from "vitest";
import { defaultSettings } from "@client/settings";
import { canSubmit, isSignedIn, loadFailureText, signInRecord } from "./sign-in-gate";

describe("isSignedIn", () => {
  it.each([
    ["a@b.de", "tok", true],
    ["a@b.de", "", false],
    ["", "tok", false],
    ["", "", false],
  ])("e-mail %j and token %j: %s", (email, token, expected) => {
    expect(isSignedIn({ ...defaultSettings(), email, token })).toBe(expected);
  });
});

describe("signInRecord", () => {
  it.each([
    ["  anna@b.de \t", "geheim", "anna@b.de", "geheim"],
    ["anna@b.de", "  mit Leerzeichen ", "anna@b.de", "  mit Leerzeichen "],
  ])("e-mail %j and password %j store %j and %j", (email, password, storedEmail, storedToken) => {
    expect(signInRecord(defaultSettings(), email, password)).toMatchObject({ email: storedEmail, token: storedToken });
  });

  it("keeps the mode, the ports and members it does not know", () => {
    const record = { ...defaultSettings(), mode: "beta", localTunnelPort: 2222, theme: "dunkel" };
    expect(signInRecord(record, "a@b.de", "t")).toEqual({ ...record, email: "a@b.de", token: "t" });
  });
});

describe("canSubmit", () => {
  it.each([
    [false, "a@b.de", "pw", true],
    [true, "a@b.de", "pw", false],
    [false, "", "pw", false],
    [false, "a@b.de", "", false],
    [false, "", "", false],
  ])("busy %s, e-mail %j, password %j: %s", (busy, email, password, expected) => {
    expect(canSubmit(busy, email, password)).toBe(expected);
  });
});

describe("loadFailureText", () => {
  it.each([
    ["Schlüsselbund gesperrt", "Die Einstellungen konnten nicht geladen werden: Schlüsselbund gesperrt"],
    ["", "Die Einstellungen konnten nicht geladen werden."],
  ])("detail %j", (detail, expected) => {
    expect(loadFailureText(detail)).toBe(expected);
  });
});

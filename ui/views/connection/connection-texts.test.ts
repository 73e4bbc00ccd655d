import { describe, expect, it } from "vitest";
import { ClientFailure } from "@client/backend";
import { isSuccessResult, testFailureText, testSuccessText, tokenTestLine, tunnelCommand } from "./connection-texts";

describe("tunnelCommand", () => {
  it.each([
    [18800, "ssh -N -L 18800:127.0.0.1:8800 beta"],
    [2222, "ssh -N -L 2222:127.0.0.1:8800 beta"],
  ])("local port %i", (port, expected) => {
    expect(tunnelCommand(port)).toBe(expected);
  });
});

describe("testSuccessText", () => {
  it.each<[unknown, string]>([
    [2, "2"],
    [true, "true"],
    ["ja", "ja"],
    [["dev", "prod"], '["dev","prod"]'],
    [{ count: 2 }, '{"count":2}'],
    [null, "null"],
  ])("tokens_configured %j", (tokens, shown) => {
    const health = { app: "sorterra", version: "1.4.0", sink_kind: "sqlite", tokens_configured: tokens };
    expect(testSuccessText(health)).toBe("OK · sorterra 1.4.0 · Sink sqlite · Tokens " + shown);
  });
});

describe("testFailureText", () => {
  it.each<[string, unknown, string]>([
    ["a message text", "Sorterra /health HTTP 503", "Fehler: Sorterra /health HTTP 503"],
    ["an error", new TypeError("Failed to fetch"), "Fehler: Failed to fetch"],
    ["an error without message", new Error(""), "Fehler: Error"],
    ["a value without message", 42, "Fehler: 42"],
  ])("%s", (_case, reason, expected) => {
    expect(testFailureText(reason)).toBe(expected);
  });
});

describe("isSuccessResult", () => {
  it.each([
    ["OK · sorterra 1.4.0", true],
    ["Teste…", false],
    ["Fehler: OK", false],
  ])("%j", (result, expected) => {
    expect(isSuccessResult(result)).toBe(expected);
  });
});

describe("tokenTestLine", () => {
  it.each<[string, unknown, string, boolean]>([
    ["accepted", undefined, "Token: angenommen ✓", true],
    ["refused with 401", new ClientFailure("token-refused", "x", 401), "Token: abgelehnt (HTTP 401) – Sorterra nimmt dieses Token nicht an.", false],
    ["refused with 403", new ClientFailure("token-refused", "x", 403), "Token: abgelehnt (HTTP 403) – Sorterra nimmt dieses Token nicht an.", false],
    ["none stored", new ClientFailure("not-signed-in", "x"), "Token: keins eingetragen – ohne Token antwortet Sorterra nur auf /health.", false],
    ["another failure", new ClientFailure("http-status", "Token-Prüfung fehlgeschlagen (HTTP 500)", 500), "Token: nicht geprüft – Token-Prüfung fehlgeschlagen (HTTP 500)", false],
  ])("%s", (_case, reason, text, accepted) => {
    expect(tokenTestLine(reason)).toEqual({ text, accepted });
  });
});

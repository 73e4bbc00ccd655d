import { describe, expect, it } from "vitest";
import { ClientFailure, type DiagnosticsInfo, type HealthInfo, type KnowledgeUnit } from "@client/backend";
import type { SignInNeededKind } from "@ui/components/SignInNeededNotice";
import {
  backendFigure,
  greeting,
  sourceCount,
  statusFooter,
  statusLines,
  statusSymbol,
} from "./overview-figures";
import { aDiagnostics } from "@ui/test-support/diagnostics";

describe("greeting", () => {
  it.each([
    ["anna.berg@orvalen.de", "Willkommen, anna.berg 👋"],
    ["ohne-at", "Willkommen, ohne-at 👋"],
    ["a@b@c.de", "Willkommen, a 👋"],
    ["@nur-domain.de", "Willkommen 👋"],
    ["", "Willkommen 👋"],
  ])("%j", (email, expected) => {
    expect(greeting(email)).toBe(expected);
  });
});

const unitFrom = (source?: KnowledgeUnit["source"]): KnowledgeUnit => ({ id: "u", kind: "fakt", text: "t", question: null, source });

describe("sourceCount", () => {
  it.each<[string, KnowledgeUnit[], number]>([
    ["no units", [], 0],
    [
      "three units of one file, two of another, one without source",
      [
        unitFrom({ source_name: "a.pdf" }),
        unitFrom({ source_name: "a.pdf" }),
        unitFrom({ source_name: "a.pdf" }),
        unitFrom({ source_name: "b.mp4" }),
        unitFrom({ source_name: "b.mp4" }),
        unitFrom(),
      ],
      2,
    ],
    ["names differing only in case", [unitFrom({ source_name: "Skript.pdf" }), unitFrom({ source_name: "skript.pdf" })], 2],
    ["an empty name and a source without a name", [unitFrom({ source_name: "" }), unitFrom({ seite: 3 })], 0],
  ])("%s: %i", (_case, units, expected) => {
    expect(sourceCount(units)).toBe(expected);
  });
});

describe("backendFigure", () => {
  const health = { app: "sorterra", version: "1.4.0", sink_kind: "sqlite", tokens_configured: 1 };
  const unreachable = new ClientFailure("unreachable", "Backend unter http://127.0.0.1:18800 nicht erreichbar.");
  const status = new ClientFailure("http-status", "Sorterra /health HTTP 503", 503);
  it.each<[string, HealthInfo | undefined, ClientFailure | undefined, SignInNeededKind | undefined, object]>([
    ["pending", undefined, undefined, undefined, { value: "…", color: "secondary", hint: "Verbindung wird geprüft" }],
    ["connected", health, undefined, undefined, { value: "verbunden", color: "success", hint: "sorterra 1.4.0 · Sink sqlite" }],
    ["out of reach", undefined, unreachable, undefined, { value: "offline", color: "danger", hint: "nicht erreichbar" }],
    ["answering with a status", undefined, status, undefined, { value: "offline", color: "danger", hint: "Sorterra /health HTTP 503" }],
    ["refusing the token", health, undefined, "token-refused", { value: "Token abgelehnt", color: "danger", hint: "sorterra 1.4.0 · Sink sqlite" }],
    ["without a token", health, undefined, "not-signed-in", { value: "kein Token", color: "danger", hint: "sorterra 1.4.0 · Sink sqlite" }],
  ])("%s", (_case, info, failure, signInNeeded, expected) => {
    expect(backendFigure(info, failure, signInNeeded)).toEqual(expected);
  });
});

const BASE_ROWS = [
  { ok: true, label: "Backend erreichbar", warnOnly: false },
  { ok: true, label: "Ollama (lokale KI)", hint: undefined, warnOnly: false },
  { ok: true, label: "Tesseract-OCR", warnOnly: false },
];

describe("statusLines", () => {
  it.each<[string, Partial<DiagnosticsInfo>, object[]]>([
    ["no models", {}, BASE_ROWS],
    [
      "everything missing, all models named",
      {
        backend: false,
        ollama_ok: false,
        tesseract_ok: false,
        models: {
          vision: { name: "llava", present: false },
          embedding: { name: "nomic-embed", present: false },
          distill: { name: "qwen", present: false },
        },
      },
      [
        { ok: false, label: "Backend erreichbar", warnOnly: false },
        { ok: false, label: "Ollama (lokale KI)", hint: "Ollama starten", warnOnly: false },
        { ok: false, label: "Tesseract-OCR", warnOnly: false },
        { ok: false, label: "Modell qwen", hint: "ollama pull qwen", warnOnly: false },
        { ok: false, label: "Modell nomic-embed", hint: "ollama pull nomic-embed", warnOnly: false },
        { ok: false, label: "Modell llava (Bild-OCR)", hint: "optional — nur für Foto-OCR", warnOnly: true },
      ],
    ],
    [
      "present models and no embedding entry",
      { models: { distill: { name: "qwen", present: true }, vision: { name: "llava", present: true } } },
      [
        ...BASE_ROWS,
        { ok: true, label: "Modell qwen", hint: undefined, warnOnly: false },
        { ok: true, label: "Modell llava (Bild-OCR)", hint: undefined, warnOnly: true },
      ],
    ],
  ])("%s", (_case, changes, expected) => {
    expect(statusLines(aDiagnostics(changes))).toEqual(expected);
  });

  it("lists the base rows when the backend leaves out models", () => {
    const { models: _models, ...withoutModels } = aDiagnostics({});
    expect(statusLines(withoutModels)).toEqual(BASE_ROWS);
  });
});

describe("statusFooter", () => {
  it("names sink, OCR and the sign-in count", () => {
    expect(statusFooter(aDiagnostics({ dragdrop_logins: 1 }))).toBe(
      "Sink: sqlite · OCR: tesseract · 1 Login(s) · Null-Egress (alles lokal)",
    );
  });
});

describe("statusSymbol", () => {
  it.each([
    [true, false, "✓", "success"],
    [true, true, "✓", "success"],
    [false, true, "—", "warning"],
    [false, false, "✗", "danger"],
  ])("ok %s, warn only %s: %s", (ok, warnOnly, glyph, tone) => {
    expect(statusSymbol(ok, warnOnly)).toEqual({ glyph, tone });
  });
});

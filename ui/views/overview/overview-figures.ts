// What the overview shows, worked out from the backend's records.
import { failureKind, failureText, type ClientFailure, type DiagnosticsInfo, type HealthInfo, type KnowledgeUnit } from "@client/backend";
import type { SignInNeededKind } from "@ui/components/SignInNeededNotice";
import { orUnknown } from "@ui/components/or-unknown";
import type { ValueColor } from "./StatCard";

// The local part of the address: the text before its first at sign, or all of it.
export function greetingName(email: string): string {
  const at = email.indexOf("@");
  return at === -1 ? email : email.slice(0, at);
}

export function greeting(email: string): string {
  const name = greetingName(email);
  return "Willkommen" + (name !== "" ? ", " + name : "") + " 👋";
}

/** A figure that has not arrived yet. */
const PENDING = "…";

// Distinct non-empty file names, compared exactly (case included).
export function sourceCount(units: readonly KnowledgeUnit[]): number {
  const names = new Set<string>();
  for (const unit of units) {
    const name = unit.source?.source_name;
    if (typeof name === "string" && name !== "") names.add(name);
  }
  return names.size;
}

export interface BackendFigure {
  value: string;
  color: ValueColor;
  hint: string;
}

// A backend that answers but refuses the token is no working connection.
export function backendFigure(
  health: HealthInfo | undefined,
  failure: ClientFailure | undefined,
  signInNeeded?: SignInNeededKind,
): BackendFigure {
  if (failure) {
    return { value: "offline", color: "danger", hint: failureKind(failure) === "unreachable" ? "nicht erreichbar" : failureText(failure) };
  }
  if (!health) return { value: PENDING, color: "secondary", hint: "Verbindung wird geprüft" };
  const hint = health.app + " " + health.version + " · Sink " + orUnknown(health.sink_kind);
  if (signInNeeded === "token-refused") return { value: "Token abgelehnt", color: "danger", hint };
  if (signInNeeded === "not-signed-in") return { value: "kein Token", color: "danger", hint };
  return { value: "verbunden", color: "success", hint };
}

/** The failure that only signing in again mends, if any call met one. */
export function signInNeededOf(...failures: (ClientFailure | undefined)[]): SignInNeededKind | undefined {
  for (const failure of failures) {
    const kind = failureKind(failure);
    if (kind === "token-refused" || kind === "not-signed-in") return kind;
  }
  return undefined;
}

export interface StatusLine {
  ok: boolean;
  label: string;
  hint?: string;
  /** A missing optional item: amber dash instead of a red cross. */
  warnOnly: boolean;
}

// The prerequisites in panel order, with a remedy for each missing one. A record
// without `models` lists no models rather than hiding the whole panel.
export function statusLines(diagnostics: DiagnosticsInfo): StatusLine[] {
  const { distill, embedding, vision } = diagnostics.models ?? {};
  const lines: StatusLine[] = [
    { ok: diagnostics.backend, label: "Backend erreichbar", warnOnly: false },
    {
      ok: diagnostics.ollama_ok,
      label: "Ollama (lokale KI)",
      hint: diagnostics.ollama_ok ? undefined : "Ollama starten",
      warnOnly: false,
    },
    { ok: diagnostics.tesseract_ok, label: "Tesseract-OCR", warnOnly: false },
  ];
  for (const model of [distill, embedding]) {
    if (!model) continue;
    lines.push({
      ok: model.present,
      label: "Modell " + model.name,
      hint: model.present ? undefined : "ollama pull " + model.name,
      warnOnly: false,
    });
  }
  if (vision) {
    lines.push({
      ok: vision.present,
      label: "Modell " + vision.name + " (Bild-OCR)",
      hint: vision.present ? undefined : "optional — nur für Foto-OCR",
      warnOnly: true,
    });
  }
  return lines;
}

export function statusFooter(diagnostics: DiagnosticsInfo): string {
  return (
    "Sink: " +
    orUnknown(diagnostics.sink_kind) +
    " · OCR: " +
    orUnknown(diagnostics.ocr_backend) +
    " · " +
    orUnknown(diagnostics.dragdrop_logins) +
    " Login(s) · Null-Egress (alles lokal)"
  );
}

export type StatusSymbol = { glyph: "✓"; tone: "success" } | { glyph: "—"; tone: "warning" } | { glyph: "✗"; tone: "danger" };

export function statusSymbol(ok: boolean, warnOnly: boolean): StatusSymbol {
  if (ok) return { glyph: "✓", tone: "success" };
  return warnOnly ? { glyph: "—", tone: "warning" } : { glyph: "✗", tone: "danger" };
}

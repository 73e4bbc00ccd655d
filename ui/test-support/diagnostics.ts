import type { DiagnosticsInfo } from "@client/backend";

/** A healthy backend's diagnostics with the given changes. */
export const aDiagnostics = (changes: Partial<DiagnosticsInfo> = {}): DiagnosticsInfo => ({
  backend: true,
  ollama_ok: true,
  tesseract_ok: true,
  models: {},
  sink_kind: "sqlite",
  ocr_backend: "tesseract",
  dragdrop_logins: 3,
  ...changes,
});

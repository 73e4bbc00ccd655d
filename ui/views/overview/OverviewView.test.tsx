import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { answerJson, answerText, startTestBackend, type Route } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath, HEALTH, held } from "@ui/test-support/backend";
import { beginOverviewCalls } from "./overview-calls";
import { OverviewView } from "./OverviewView";
import { aDiagnostics } from "@ui/test-support/diagnostics";

const DIAGNOSTICS = aDiagnostics({
  ollama_ok: false,
  models: { distill: { name: "qwen", present: true }, vision: { name: "llava", present: false } },
  dragdrop_logins: 2,
});

// Each unit an id of its own: a unit listed twice is counted once.
let units = 0;
const unitFrom = (source_name?: string): KnowledgeUnit => ({
  id: "u" + ++units,
  kind: "fakt",
  text: "t",
  question: null,
  ...(source_name === undefined ? {} : { source: { source_name } }),
});
const UNITS = [unitFrom("a.pdf"), unitFrom("a.pdf"), unitFrom("b.mp4"), unitFrom()];

const backend = backendForEachTest(answerJson({}));

function renderOverview(routes: Record<string, Route>, options: { signedIn?: boolean; email?: string } = {}) {
  backend().route = byPath(routes);
  installFakeHost({ connection: { localDirectPort: backend().port }, credential: options.signedIn === false ? "" : "tok" });
  const onNavigate = vi.fn();
  const view = render(<OverviewView email={options.email ?? "anna@orvalen.de"} onNavigate={onNavigate} />);
  return { onNavigate, view };
}

const arrived = () => backend().requests.map((request) => request.url);
// The label is read from a hidden text of its own inside the card's first child.
const card = (label: string) => screen.getByText(label).parentElement!.parentElement!;
const figures = () =>
  ["Wissens-Einheiten", "Quellen", "Backend"].map((label) => {
    const [, value, hint] = [...card(label).children].map((child) => child.textContent);
    return [label, value, hint];
  });
const statusPanel = () => screen.queryByRole("region", { name: "System-Status" });

const answering = { "/health": answerJson(HEALTH), "/diagnostics": answerJson(DIAGNOSTICS), "/curate": answerJson(UNITS) };

describe("the three calls", () => {
  it("start together and show their figures once answered", async () => {
    const answers = held(byPath(answering));
    renderOverview({ "/health": answers.route, "/diagnostics": answers.route, "/curate": answers.route });

    await waitFor(() =>
      expect(arrived().sort()).toEqual(["/curate?limit=500&offset=0", "/diagnostics", "/health"]),
    );
    expect(figures()).toEqual([
      ["Wissens-Einheiten", "…", "in der Knowledge Base"],
      ["Quellen", "…", "eingespielte Dateien"],
      ["Backend", "…", "Verbindung wird geprüft"],
    ]);
    expect(statusPanel()).toBeNull();

    answers.release();
    await waitFor(() =>
      expect(figures()).toEqual([
        ["Wissens-Einheiten", "4", "in der Knowledge Base"],
        ["Quellen", "2", "eingespielte Dateien"],
        ["Backend", "verbunden", "sorterra 1.4.0 · Sink sqlite"],
      ]),
    );
  });

  it("shows each figure as soon as its own answer is in", async () => {
    const slowList = held(answerJson(UNITS));
    renderOverview({ ...answering, "/curate": slowList.route });

    await waitFor(() => {
      expect(figures()[2][1]).toBe("verbunden");
      expect(statusPanel()).not.toBeNull();
    });
    expect(figures().map(([, value]) => value)).toEqual(["…", "…", "verbunden"]);
    slowList.release();
  });
});

describe("the calls begun at start", () => {
  it("are taken over by the first overview with what they learnt, and the next one asks anew", async () => {
    backend().route = byPath(answering);
    installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
    beginOverviewCalls();
    await waitFor(() => expect(arrived()).toHaveLength(3));
    await new Promise((resolve) => setTimeout(resolve, 50));

    const first = render(<OverviewView email="anna@orvalen.de" onNavigate={() => {}} />);
    expect(figures().map(([, value]) => value)).toEqual(["4", "2", "verbunden"]);
    expect(arrived()).toHaveLength(3);
    first.unmount();

    render(<OverviewView email="anna@orvalen.de" onNavigate={() => {}} />);
    await waitFor(() => expect(arrived()).toHaveLength(6));
  });

  it("hand on what arrives after the overview took them", async () => {
    const slowList = held(answerJson(UNITS));
    backend().route = byPath({ ...answering, "/curate": slowList.route });
    installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
    beginOverviewCalls();
    render(<OverviewView email="anna@orvalen.de" onNavigate={() => {}} />);
    await waitFor(() => expect(figures()[2][1]).toBe("verbunden"));
    expect(figures()[0][1]).toBe("…");
    slowList.release();
    await waitFor(() => expect(figures()[0][1]).toBe("4"));
    expect(arrived()).toHaveLength(3);
  });
});

describe("failures show no number that is not so", () => {
  it("shows offline with the way to the connection view, and no count", async () => {
    const { onNavigate } = renderOverview({
      "/health": answerText("Wartung", 503),
      "/diagnostics": answerText("", 500),
      "/curate": answerText("", 500),
    });

    await waitFor(() =>
      expect(figures()).toEqual([
        ["Wissens-Einheiten", "–", "nicht gezählt"],
        ["Quellen", "–", "nicht gezählt"],
        ["Backend", "offline", "Sorterra /health HTTP 503"],
      ]),
    );
    expect(statusPanel()).toBeNull();
    expect(screen.getByRole("alert").textContent).toBe("Sorterra antwortet nicht wie erwartet.Sorterra /health HTTP 503Zur Verbindung");
    expect(screen.getByRole("status").textContent).toBe(
      "Die Wissens-Einheiten konnten nicht gezählt werden: KB laden fehlgeschlagen (HTTP 500). Beim nächsten Öffnen der Übersicht wird neu gezählt.",
    );
    await userEvent.setup().click(screen.getByRole("button", { name: "Zur Verbindung" }));
    expect(onNavigate).toHaveBeenCalledWith("connection");
  });

  it("says that nothing listens, in beta mode on the tunnel's port, without a count", async () => {
    const closed = await startTestBackend();
    await closed.close();
    installFakeHost({ connection: { mode: "beta", localTunnelPort: closed.port }, credential: "tok" });
    render(<OverviewView email="anna@orvalen.de" onNavigate={() => {}} />);

    await waitFor(() =>
      expect(figures()).toEqual([
        ["Wissens-Einheiten", "–", "Backend nicht erreichbar"],
        ["Quellen", "–", "Backend nicht erreichbar"],
        ["Backend", "offline", "nicht erreichbar"],
      ]),
    );
    const alert = within(screen.getByRole("alert"));
    expect(alert.getByText("Sorterra ist nicht erreichbar.")).toBeTruthy();
    expect(alert.getByText(new RegExp("^Backend unter http://127\\.0\\.0\\.1:" + closed.port + " nicht erreichbar"))).toBeTruthy();
    expect(alert.getByRole("button", { name: "Zur Verbindung" })).toBeTruthy();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("reaches the backend's health without a token, and says that none is stored instead of counting", async () => {
    renderOverview(answering, { signedIn: false });

    await waitFor(() => expect(figures().map(([, value]) => value)).toEqual(["–", "–", "kein Token"]));
    expect(statusPanel()).toBeNull();
    expect(arrived()).toEqual(["/health"]);
    expect(within(screen.getByRole("alert")).getByText("Kein Token gespeichert.")).toBeTruthy();
  });
});

describe("the status panel", () => {
  it("lists the prerequisites with their remedies and the footer", async () => {
    renderOverview(answering);
    const panel = within(await screen.findByRole("region", { name: "System-Status" }));

    const rows = panel.getByText("Backend erreichbar").parentElement!.parentElement!;
    expect([...rows.children].map((row) => row.textContent)).toEqual([
      "✓Backend erreichbar",
      "✗Ollama (lokale KI) · Ollama starten",
      "✓Tesseract-OCR",
      "✓Modell qwen",
      "—Modell llava (Bild-OCR) · optional — nur für Foto-OCR",
    ]);
    expect(panel.getByText("Sink: sqlite · OCR: tesseract · 2 Login(s) · Null-Egress (alles lokal)")).toBeTruthy();
  });

  it("shows the base rows for diagnostics without models", async () => {
    const { models: _models, ...withoutModels } = DIAGNOSTICS;
    renderOverview({ ...answering, "/diagnostics": answerJson(withoutModels) });
    const panel = within(await screen.findByRole("region", { name: "System-Status" }));

    const rows = panel.getByText("Backend erreichbar").parentElement!.parentElement!;
    expect(rows.children).toHaveLength(3);
  });
});

describe("a backend that leaves members out", () => {
  it("shows what it has, and unbekannt for the rest", async () => {
    const { sink_kind: _sink, ...health } = HEALTH;
    const diagnostics = { ...DIAGNOSTICS, sink_kind: null, ocr_backend: undefined, dragdrop_logins: undefined };
    renderOverview({ ...answering, "/health": answerJson(health), "/diagnostics": answerJson(diagnostics) });
    const panel = within(await screen.findByRole("region", { name: "System-Status" }));

    expect(panel.getByText("Sink: unbekannt · OCR: unbekannt · unbekannt Login(s) · Null-Egress (alles lokal)")).toBeTruthy();
    await waitFor(() => expect(figures()[2]).toEqual(["Backend", "verbunden", "sorterra 1.4.0 · Sink unbekannt"]));
  });
});

describe("a list with units that cannot be read", () => {
  const unreadable = { ...unitFrom("c.pdf"), text: 42 };
  it.each<[string, unknown[], string[], string | undefined]>([
    ["none", UNITS, ["4", "2"], undefined],
    [
      "one",
      [UNITS[0], unreadable, ...UNITS.slice(1)],
      ["4", "2"],
      "Sorterra hat 1 Eintrag in unerwarteter Form geschickt; er wird nicht gezeigt: [1].text ist kein Text",
    ],
    [
      "two",
      [unreadable, { ...unitFrom("d.pdf"), tags: { a: 1 } }, UNITS[2]],
      ["1", "1"],
      "Sorterra hat 2 Einträge in unerwarteter Form geschickt; sie werden nicht gezeigt. Der erste: [0].text ist kein Text",
    ],
  ])("counts what it can read, and names what it left out: %s", async (_case, listed, counts, notice) => {
    renderOverview({ ...answering, "/curate": answerJson(listed) });
    await waitFor(() => expect(figures().map(([, value]) => value)).toEqual([...counts, "verbunden"]));
    expect(screen.queryByRole("status")?.textContent).toBe(notice);
  });
});

describe("greeting and tiles", () => {
  it("greets with the local part and follows an e-mail that arrives later", () => {
    const { view } = renderOverview(answering, { email: "" });
    expect(screen.getByRole("heading").textContent).toBe("Willkommen 👋");

    view.rerender(<OverviewView email="anna.berg@orvalen.de" onNavigate={() => {}} />);
    expect(screen.getByRole("heading").textContent).toBe("Willkommen, anna.berg 👋");
  });

  it.each([
    ["Wissen einspielen", "video"],
    ["Wissensdatenbank", "kb"],
  ])("the tile %s leads to %s", async (title, key) => {
    const { onNavigate } = renderOverview(answering);
    await userEvent.setup().click(screen.getByRole("button", { name: new RegExp("^" + title) }));
    expect(onNavigate).toHaveBeenCalledWith(key);
  });
});

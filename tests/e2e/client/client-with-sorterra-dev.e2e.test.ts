// The page's backend client against the real development backend: a file goes in
// as a stream, its units are committed, found, edited, asked about and deleted. The
// upload goes through jsdom's XMLHttpRequest, as a page of its origin sends it; the
// other calls through Node's fetch.
import { createRequire } from "node:module";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { failed } from "@client/test-support/failures";
import {
  checkToken,
  askQuestion,
  commitUnits,
  deleteUnit,
  editUnit,
  fetchDiagnostics,
  listUnits,
  probeHealth,
  processFile,
  searchUnits,
  type KnowledgeUnit,
  type PreviewResult,
} from "@client/backend";
import { installFakeHost } from "@client/test-support/fake-host";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";

// A page of its own origin, which the backend must allow as it allows the window's.
const PAGE_ORIGIN = "http://localhost:3000";
// jsdom comes without its types: the three constructors of its window the upload uses.
interface PageWindow {
  XMLHttpRequest: typeof globalThis.XMLHttpRequest;
  FormData: typeof globalThis.FormData;
  File: typeof globalThis.File;
}
const { JSDOM } = createRequire(import.meta.url)("jsdom") as {
  JSDOM: new (html: string, options: { url: string }) => { window: PageWindow };
};
const page = new JSDOM("", { url: PAGE_ORIGIN }).window;
vi.stubGlobal("window", {});
vi.stubGlobal("XMLHttpRequest", page.XMLHttpRequest);
vi.stubGlobal("FormData", page.FormData);
// The files the page hands to its upload are its own window's.
const PageFile = page.File;

const notes = `# Wärmelehre

Wasser siedet auf Meereshöhe bei 100 Grad Celsius.

Was ist der Gefrierpunkt von Wasser? Wasser gefriert bei 0 Grad Celsius.

Der Siedepunkt sinkt mit zunehmender Höhe, weil der Luftdruck abnimmt.
`;

describe("client with sorterra-dev", () => {
  let backend: DevBackend;
  let preview: PreviewResult;
  const progress: string[] = [];

  beforeAll(async () => {
    backend = await startDevBackend("e2e-token", [PAGE_ORIGIN]);
    installFakeHost({
      connection: { mode: "local", email: "anna@example.com", localDirectPort: backend.port },
      credential: backend.token,
    });
  });
  afterAll(async () => {
    await backend?.stop();
  });

  it("probes health and diagnostics", async () => {
    const health = await probeHealth();
    expect(typeof health.version).toBe("string");
    const diagnostics = await fetchDiagnostics();
    expect(diagnostics.backend).toBe(true);
  });

  it("streams the processing of a file and proposes units", async () => {
    const file = new PageFile([notes], "waermelehre.md", { type: "text/markdown" });
    preview = await processFile(file, (event) => progress.push(String(event.label)));
    expect(progress.length).toBeGreaterThan(0);
    expect(preview.units.length).toBeGreaterThan(0);
    expect(preview.duplicates).toEqual([]);
    for (const unit of preview.units) expect(unit.source?.source_name).toBe("waermelehre.md");
  });

  it("commits, lists and finds the units by meaning", async () => {
    const committed = await commitUnits(preview.units);
    expect(committed.added).toBe(preview.units.length);
    const listed = (await listUnits(500, 0)).items;
    expect(listed.map((u) => u.id).sort()).toEqual(preview.units.map((u) => u.id).sort());
    // No unit holds the query's word "gefrierendes", and two hold "Wasser": a text
    // search finds nothing, a search by words ranks those two alike. By meaning, the
    // unit on the freezing point ranks first, ahead of the other.
    const query = "gefrierendes Wasser";
    const searched = preview.units.map((u) => `${u.question ?? ""} ${u.text}`.toLowerCase());
    expect(searched.filter((text) => text.includes("gefrierendes"))).toEqual([]);
    expect(searched.filter((text) => text.includes("wasser"))).toHaveLength(2);
    const hits = (await searchUnits(query, 30)).items;
    expect(hits[0]?.unit.text).toContain("gefriert bei 0 Grad");
    expect(hits[0].score).toBeGreaterThan(hits[1]?.score ?? 0);
    expect(hits[0].score).toBeLessThanOrEqual(1);
  });

  it("marks a second ingest of the same text as duplicates", async () => {
    const again = await processFile(new PageFile([notes], "kopie.md"), () => {});
    expect(again.duplicates.length).toBeGreaterThan(0);
  });

  it("answers only from the knowledge base, streamed, with sources", async () => {
    let sources: KnowledgeUnit[] = [];
    const pieces: string[] = [];
    await askQuestion("Bei wie viel Grad siedet Wasser?", (s) => (sources = s.items), (text) => pieces.push(text));
    expect(sources.length).toBeGreaterThan(0);
    expect(pieces.length).toBeGreaterThan(1);
    expect(pieces.join("")).toMatch(/100/);
  });

  it("edits and deletes a unit", async () => {
    const [first] = (await listUnits(500, 0)).items;
    const changed = await editUnit(first.id, { text: "Geänderter Text.", question: null });
    expect(changed.text).toBe("Geänderter Text.");
    await deleteUnit(first.id);
    expect((await listUnits(500, 0)).items.some((u) => u.id === first.id)).toBe(false);
  });

  it("is refused with a wrong token, by the list call and by the token check alike", async () => {
    installFakeHost({
      connection: { mode: "local", email: "anna@example.com", localDirectPort: backend.port },
      credential: "falsch",
    });
    await expect(listUnits(500, 0)).rejects.toMatchObject({ kind: "token-refused", status: 401, message: "KB laden fehlgeschlagen (HTTP 401)" });
    await expect(checkToken()).rejects.toMatchObject(failed("Sorterra hat das Token abgelehnt (HTTP 401).", "token-refused"));
  });

  it("takes the right token at the token check", async () => {
    installFakeHost({
      connection: { mode: "local", email: "anna@example.com", localDirectPort: backend.port },
      credential: backend.token,
    });
    await expect(checkToken()).resolves.toBeUndefined();
  });
});

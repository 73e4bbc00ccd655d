import { fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { FILES_DROPPED_EVENT } from "./host-file-drop";
import { aFile, aResult, aUnit } from "./test-records";
import { dropFiles, ingestViewHarness, panel, row, rowLines, rows, selectedRows, zone } from "./test-ingest-view";

const { backend, renderIngest, upload, uploads, dropAndReview } = ingestViewHarness();

describe("the queue", () => {
  it("queues dropped files in drop order, selects the first and processes one file at a time", async () => {
    renderIngest();
    dropFiles(aFile("a.pdf", 2048, "application/pdf"), aFile("b.mp4", 3 * 1048576, "video/mp4"), aFile("c.txt", 100));

    expect(rowLines()).toEqual([
      ["a.pdf", "verarbeite…", "Start…"],
      ["b.mp4", "wartet", "3,0 MB"],
      ["c.txt", "wartet", "100 Bytes"],
    ]);
    expect(selectedRows()).toEqual([expect.stringMatching(/^a\.pdf/)]);
    expect(panel("a.pdf").getByRole("status").textContent).toBe("Start…");

    const first = await upload(0);
    expect(first.fileName).toBe("a.pdf");
    expect(first.request.headers["x-sorterra-token"]).toBe("tok");

    first.progress("Seite 1/3");
    await waitFor(() => expect(rowLines()[0]).toEqual(["a.pdf", "verarbeite…", "Seite 1/3"]));
    expect(panel("a.pdf").getByRole("status").textContent).toBe("Seite 1/3");

    // Without a label the row shows the size again, the panel its fallback line.
    first.progress();
    await waitFor(() => expect(rowLines()[0]).toEqual(["a.pdf", "verarbeite…", "2 kB"]));
    expect(panel("a.pdf").getByRole("status").textContent).toBe("Wird ausgelesen & destilliert…");
    expect(rowLines()[1][1]).toBe("wartet");
    expect(uploads()).toHaveLength(1);

    first.done(aResult({ units: [aUnit("u1")] }));
    const second = await upload(1);
    expect(second.fileName).toBe("b.mp4");
    expect(rowLines().slice(0, 2)).toEqual([
      ["a.pdf", "prüfen", "2 kB · 1 Einheit"],
      ["b.mp4", "verarbeite…", "Start…"],
    ]);
    expect(uploads()).toHaveLength(2);

    second.error("Kein Text gefunden");
    const third = await upload(2);
    expect(third.fileName).toBe("c.txt");
    third.refuse(500, "");

    await waitFor(() =>
      expect(rowLines()).toEqual([
        ["a.pdf", "prüfen", "2 kB · 1 Einheit"],
        ["b.mp4", "Fehler", "3,0 MB"],
        ["c.txt", "Fehler", "100 Bytes"],
      ]),
    );
    expect(uploads()).toHaveLength(3);
  });

  it("shows a failed file's message in red and offers nothing but removing it", async () => {
    const user = renderIngest();
    dropFiles(aFile("a.pdf", 10), aFile("b.pdf", 10));
    (await upload(0)).error("OCR fehlgeschlagen");
    (await upload(1)).refuse(500, "");
    await waitFor(() => expect(row("b.pdf").textContent).toContain("Fehler"));

    expect(panel("a.pdf").getByRole("alert").textContent).toBe("OCR fehlgeschlagen");
    expect(panel("a.pdf").getAllByRole("button").map((button) => button.getAttribute("aria-label"))).toEqual([
      "Aus Liste entfernen",
    ]);
    await user.click(row("b.pdf"));
    expect(panel("b.pdf").getByRole("alert").textContent).toBe("Verarbeitung fehlgeschlagen (HTTP 500)");
  });

  it("leaves the selection where it is when files are added", async () => {
    const user = renderIngest();
    dropFiles(aFile("a.pdf"), aFile("b.pdf"));
    await user.click(row("b.pdf"));
    expect(panel("b.pdf").getByRole("status").textContent).toBe("In der Warteschlange…");

    dropFiles(aFile("c.pdf"));
    expect(rows()).toHaveLength(3);
    expect(selectedRows()).toEqual([expect.stringMatching(/^b\.pdf/)]);
  });

  it("forgets the selection on removal and shows Datei links wählen.", async () => {
    const user = renderIngest();
    dropFiles(aFile("a.pdf"));
    await user.click(panel("a.pdf").getByRole("button", { name: "Aus Liste entfernen" }));

    expect(screen.getByText("Noch nichts eingespielt.")).toBeTruthy();
    dropFiles(aFile("b.pdf"));
    expect(selectedRows()).toEqual([expect.stringMatching(/^b\.pdf/)]);
  });

  it("lets the next file wait for the upload of a removed file, and shows that file's result nowhere", async () => {
    const user = renderIngest();
    dropFiles(aFile("a.pdf", 10), aFile("b.pdf", 10));
    const first = await upload(0);
    first.progress("Seite 1/9");
    await waitFor(() => expect(rowLines()[0][2]).toBe("Seite 1/9"));

    await user.click(panel("a.pdf").getByRole("button", { name: "Aus Liste entfernen" }));
    expect(rowLines()).toEqual([["b.pdf", "wartet", "10 Bytes"]]);
    expect(screen.getByText("Datei links wählen.")).toBeTruthy();

    first.progress("Seite 2/9");
    first.done(aResult({ units: [aUnit("u1")] }));
    expect((await upload(1)).fileName).toBe("b.pdf");
    await waitFor(() => expect(rowLines()).toEqual([["b.pdf", "verarbeite…", "Start…"]]));
    expect(screen.queryByText(/a\.pdf|Seite 2\/9/)).toBeNull();
  });

  it.each(["Aus Liste entfernen", "Verwerfen"])("removes a reviewed file through %s", async (label) => {
    const user = renderIngest();
    await dropAndReview(aResult({ units: [aUnit("u1")] }));
    await user.click(panel("bericht.pdf").getByRole("button", { name: label }));

    expect(screen.queryByRole("region")).toBeNull();
    expect(screen.getByText("Noch nichts eingespielt.")).toBeTruthy();
  });
});

describe("adding files", () => {
  const chooser = () => document.querySelector<HTMLInputElement>('input[type="file"]')!;

  it("opens the chooser for several files by click, Enter or Space", async () => {
    const user = renderIngest();
    let opened = 0;
    chooser().addEventListener("click", () => opened++);
    expect(chooser().multiple).toBe(true);
    expect(chooser().accept).toBe("video/*,application/pdf,.pdf,.docx,.pptx,.xlsx,image/*,.txt,.md,.html");

    await user.click(zone());
    zone().focus();
    await user.keyboard("{Enter}");
    await user.keyboard(" ");
    expect(opened).toBe(3);
    expect(fireEvent.keyDown(zone(), { key: " " })).toBe(false); // Space does not scroll
  });

  it("adds a file chosen twice twice and clears the chooser after each choice", async () => {
    const user = renderIngest();
    const notes = aFile("notizen.pdf", 4096, "application/pdf");
    await user.upload(chooser(), notes);
    expect(chooser().value).toBe("");
    await user.upload(chooser(), notes);

    expect(rowLines()).toEqual([
      ["notizen.pdf", "verarbeite…", "Start…"],
      ["notizen.pdf", "wartet", "4 kB"],
    ]);
  });

  it("shows the hover look while dragging and adds nothing for a drop without files", () => {
    renderIngest();
    fireEvent.dragOver(zone(), { dataTransfer: { files: [], types: ["text/plain"] } });
    expect(zone().textContent).toMatch(/^Loslassen zum Ablegen/);
    fireEvent.dragLeave(zone(), { relatedTarget: null });
    expect(zone().textContent).toMatch(/^Dateien hierher ziehen/);

    fireEvent.dragOver(zone(), { dataTransfer: { files: [], types: ["text/plain"] } });
    const consumed = !fireEvent.drop(zone(), { dataTransfer: { files: [], types: ["text/plain"] } });
    expect(consumed).toBe(true);
    expect(zone().textContent).toMatch(/^Dateien hierher ziehen/);
    expect(screen.getByText("Noch nichts eingespielt.")).toBeTruthy();
    expect(backend().requests).toHaveLength(0);
  });

  it("opens the chooser when the host announces files dropped onto the zone, and only then", () => {
    renderIngest();
    const chooser = document.querySelector<HTMLInputElement>("input[type=file]")!;
    const opened = vi.spyOn(chooser, "click").mockImplementation(() => undefined);
    vi.spyOn(zone(), "getBoundingClientRect").mockReturnValue(DOMRect.fromRect({ x: 100, y: 50, width: 400, height: 100 }));
    const announce = (detail: unknown) => window.dispatchEvent(new CustomEvent(FILES_DROPPED_EVENT, { detail }));

    announce({ x: 600, y: 80, count: 1 }); // beside the zone
    announce({ x: 120, y: 160, count: 1 }); // below it
    announce({ x: "120", y: 60 });
    expect(opened).not.toHaveBeenCalled();
    announce({ x: 120, y: 60, count: 2 });
    expect(opened).toHaveBeenCalledTimes(1);
    expect(backend().requests).toHaveLength(0);
  });

  it("consumes a drop of files and clears the hover look", () => {
    renderIngest();
    fireEvent.dragOver(zone(), { dataTransfer: { files: [], types: ["Files"] } });
    expect(dropFiles(aFile("a.exe", 1))).toBe(false);
    expect(zone().textContent).toMatch(/^Dateien hierher ziehen/);
    expect(rowLines()).toEqual([["a.exe", "verarbeite…", "Start…"]]);
  });
});


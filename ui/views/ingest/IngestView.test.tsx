import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { FILES_DROPPED_EVENT } from "./host-file-drop";
import { aFile, aResult, aUnit } from "@ui/test-support/ingest-records";
import { announced, dropFiles, ingestViewHarness, panel, row, rowLines, rows, selectedRows, zone } from "@ui/test-support/ingest-view";

const { backend, renderIngest, upload, uploads, dropAndReview } = ingestViewHarness();

describe("the queue", () => {
  it("queues dropped files in drop order, selects the first and processes one file at a time", async () => {
    renderIngest();
    dropFiles(aFile("a.pdf", 2048, "application/pdf"), aFile("b.mp4", 3 * 1048576, "video/mp4"), aFile("c.txt", 100));

    // Sending begins at once; the share sent shows until the file is up.
    expect(rowLines()).toEqual([
      ["a.pdf", "verarbeite…", "gesendet 0 % von 2 kB"],
      ["b.mp4", "wartet", "3,0 MB"],
      ["c.txt", "wartet", "100 Bytes"],
    ]);
    expect(selectedRows()).toEqual([expect.stringMatching(/^a\.pdf/)]);
    expect(panel("a.pdf").getByRole("status").textContent).toBe("gesendet 0 % von 2 kB");

    const first = await upload(0);
    expect(first.fileName).toBe("a.pdf");
    expect(first.request.headers["x-sorterra-token"]).toBe("tok");

    // jsdom reports the file sent once the answer begins.
    first.progress("Seite 1/3");
    await waitFor(() => expect(rowLines()[0]).toEqual(["a.pdf", "verarbeite…", "Seite 1/3"]));
    expect(panel("a.pdf").getByRole("status").textContent).toBe("Seite 1/3");
    expect(panel("a.pdf").getByRole("progressbar")).toHaveProperty("value", 1);

    // Without a label the row shows the size again, the panel its fallback line.
    first.progress();
    await waitFor(() => expect(rowLines()[0]).toEqual(["a.pdf", "verarbeite…", "2 kB"]));
    expect(panel("a.pdf").getByRole("status").textContent).toBe("Wird ausgelesen & destilliert…");
    expect(rowLines()[1][1]).toBe("wartet");
    expect(uploads()).toHaveLength(1);

    first.done(aResult({ units: [aUnit("u1")] }));
    const second = await upload(1);
    expect(second.fileName).toBe("b.mp4");
    await waitFor(() =>
      expect(rowLines().slice(0, 2)).toEqual([
        ["a.pdf", "prüfen", "2 kB · 1 Einheit"],
        ["b.mp4", "verarbeite…", "gesendet 0 % von 3,0 MB"],
      ]),
    );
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

  it("shows a failed file's message in red and sends the file again on request", async () => {
    const user = renderIngest();
    dropFiles(aFile("a.pdf", 10), aFile("b.pdf", 10));
    (await upload(0)).error("OCR fehlgeschlagen");
    (await upload(1)).refuse(500, "");
    await waitFor(() => expect(row("b.pdf").textContent).toContain("Fehler"));

    expect(panel("a.pdf").getByRole("alert").textContent).toBe("OCR fehlgeschlagen");
    expect(panel("a.pdf").getAllByRole("button").map((button) => button.getAttribute("aria-label") ?? button.textContent)).toEqual([
      "Aus Liste entfernen",
      "Erneut versuchen",
    ]);
    await user.click(row("b.pdf"));
    expect(panel("b.pdf").getByRole("alert").textContent).toBe("Verarbeitung fehlgeschlagen (HTTP 500)");

    // The file is still at hand: it goes again, from the start, and this time through.
    await user.click(panel("b.pdf").getByRole("button", { name: "Erneut versuchen" }));
    const again = await upload(2);
    expect(again.fileName).toBe("b.pdf");
    expect(again.request.body.length).toBe((await upload(1)).request.body.length);
    again.done(aResult({ units: [aUnit("u1")] }));
    await waitFor(() => expect(rowLines()[1]).toEqual(["b.pdf", "prüfen", "10 Bytes · 1 Einheit"]));
    expect(panel("b.pdf").queryByRole("alert")).toBeNull();
  });

  it("stops a file on Abbrechen, goes on with the next, and sends it again on request", async () => {
    const user = renderIngest();
    dropFiles(aFile("a.pdf", 10), aFile("b.pdf", 10));
    const first = await upload(0);
    first.progress("Seite 1/9");
    await waitFor(() => expect(rowLines()[0][2]).toBe("Seite 1/9"));

    await user.click(panel("a.pdf").getByRole("button", { name: "Abbrechen" }));
    // The backend hears that the page is gone; the next file starts at once.
    await first.dropped;
    expect((await upload(1)).fileName).toBe("b.pdf");
    expect(rowLines()[0]).toEqual(["a.pdf", "abgebrochen", "10 Bytes"]);
    // The focus went with the button, to what took its place.
    expect(document.activeElement).toBe(panel("a.pdf").getByText("Abgebrochen: Die Datei wurde nicht fertig verarbeitet."));
    expect(screen.queryByText(/Fehler/)).toBeNull();
    // What the stopped stream still sends changes nothing.
    first.done(aResult({ units: [aUnit("spät")] }));

    await user.click(panel("a.pdf").getByRole("button", { name: "Erneut versuchen" }));
    expect(rowLines()[0]).toEqual(["a.pdf", "wartet", "10 Bytes"]);
    expect(document.activeElement?.textContent).toBe("a.pdf");
    (await upload(1)).done(aResult({ units: [aUnit("b1")] }));
    (await upload(2)).done(aResult({ units: [aUnit("a1")] }));
    await waitFor(() => expect(rowLines()[0]).toEqual(["a.pdf", "prüfen", "10 Bytes · 1 Einheit"]));
    expect(panel("a.pdf").queryByText("Text spät")).toBeNull();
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

  it("stops the upload of a removed file, starts the next, and shows the removed file's result nowhere", async () => {
    const user = renderIngest();
    dropFiles(aFile("a.pdf", 10), aFile("b.pdf", 10));
    const first = await upload(0);
    first.progress("Seite 1/9");
    await waitFor(() => expect(rowLines()[0][2]).toBe("Seite 1/9"));

    await user.click(panel("a.pdf").getByRole("button", { name: "Aus Liste entfernen" }));
    expect(rowLines()).toEqual([["b.pdf", "verarbeite…", "gesendet 0 % von 10 Bytes"]]);
    expect(screen.getByText("Datei links wählen.")).toBeTruthy();
    await first.dropped;

    first.progress("Seite 2/9");
    first.done(aResult({ units: [aUnit("u1")] }));
    expect((await upload(1)).fileName).toBe("b.pdf");
    expect(screen.queryByText(/Seite 2\/9/)).toBeNull();
    expect(rows()).toHaveLength(1);
  });

  it.each(["Aus Liste entfernen", "Verwerfen"])("removes a reviewed file through %s", async (label) => {
    const user = renderIngest();
    await dropAndReview(aResult({ units: [aUnit("u1")] }));
    await user.click(panel("bericht.pdf").getByRole("button", { name: label }));

    expect(screen.queryByRole("region")).toBeNull();
    expect(screen.getByText("Noch nichts eingespielt.")).toBeTruthy();
  });
});

describe("undoing a removal", () => {
  const undo = () => screen.queryByRole("button", { name: "Rückgängig" });

  it("brings the reviewed file back to its place, as it was, selected", async () => {
    const user = renderIngest();
    await dropAndReview(aResult({ units: [aUnit("a1")] }), "a.pdf");
    await dropAndReview(aResult({ units: [aUnit("b1"), aUnit("b2")] }), "b.pdf");
    await dropAndReview(aResult({ units: [aUnit("c1")] }), "c.pdf");
    await user.click(row("b.pdf"));
    await user.click(within(panel("b.pdf").getByText("Text b2").closest("article")!).getByRole("button", { name: "Einheit verwerfen" }));
    await user.click(panel("b.pdf").getByRole("button", { name: "Aus Liste entfernen" }));
    expect(rowLines().map(([name]) => name)).toEqual(["a.pdf", "c.pdf"]);
    expect(screen.getByRole("group", { name: "Entfernt" }).textContent).toBe("b.pdf entfernt.Rückgängig");

    await user.click(undo()!);
    expect(rowLines()).toEqual([
      ["a.pdf", "prüfen", "2 kB · 1 Einheit"],
      ["b.pdf", "prüfen", "2 kB · 1 Einheit"],
      ["c.pdf", "prüfen", "2 kB · 1 Einheit"],
    ]);
    expect(selectedRows()).toEqual([expect.stringMatching(/^b\.pdf/)]);
    expect(panel("b.pdf").getByRole("button", { name: "In KB übernehmen (1)" })).toBeTruthy();
    expect(undo()).toBeNull();
  });

  it("offers the undo for a while only, and then the draft goes too", async () => {
    const drafts: Record<string, Record<string, unknown>> = {};
    const user = renderIngest(undefined, { drafts, options: { undoMs: 200 } });
    await dropAndReview(aResult({ units: [aUnit("u1")] }));
    const key = Object.keys(drafts)[0];
    await waitFor(() => expect(Object.keys(drafts[key] ?? {})).toHaveLength(1));
    await user.click(panel("bericht.pdf").getByRole("button", { name: "Verwerfen" }));
    // Kept while it can still come back.
    expect(Object.keys(drafts[key] ?? {})).toHaveLength(1);
    await waitFor(() => expect(undo()).toBeNull());
    await waitFor(() => expect(drafts[key]).toBeUndefined());
    expect(screen.getByText("Noch nichts eingespielt.")).toBeTruthy();
  });
});

describe("adding files", () => {
  const chooser = () => document.querySelector<HTMLInputElement>('input[type="file"]:not([data-host-files])')!;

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
      ["notizen.pdf", "verarbeite…", "gesendet 0 % von 4 kB"],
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
    const chooser = document.querySelector<HTMLInputElement>("input[type=file]:not([data-host-files])")!;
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

  it("brings files dropped onto a long list into sight and says they were added", async () => {
    // jsdom lays nothing out and has no scrolling of its own.
    const scrolled: string[] = [];
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolled.push(this.textContent);
    };
    try {
      renderIngest();
      dropFiles(...Array.from({ length: 30 }, (_, n) => aFile("datei-" + n + ".pdf", 10)));
      scrolled.length = 0;
      dropFiles(aFile("neu.pdf", 10), aFile("neu2.pdf", 10));

      expect(scrolled).toEqual([expect.stringMatching(/^neu\.pdf/)]);
      await waitFor(() => expect(announced()).toContain("2 Dateien hinzugefügt: neu.pdf, neu2.pdf"));
    } finally {
      delete (Element.prototype as Partial<Element>).scrollIntoView;
    }
  });

  it("consumes a drop of files and clears the hover look", () => {
    renderIngest();
    fireEvent.dragOver(zone(), { dataTransfer: { files: [], types: ["Files"] } });
    expect(dropFiles(aFile("a.exe", 1))).toBe(false);
    expect(zone().textContent).toMatch(/^Dateien hierher ziehen/);
    expect(rowLines()).toEqual([["a.exe", "verarbeite…", "gesendet 0 % von 1 Byte"]]);
  });
});


// "Quelle öffnen" in the real window, against sorterra-dev: a file chosen in the
// desktop's file chooser, and one dropped from another program, are processed and
// committed, and their units' cards in the knowledge base open the originals through
// the desktop's default program (a recording one here); once a file has moved, the
// card says so instead. The window runs without automation (an
// automated window answers every file chooser itself) and is driven over AT-SPI.
import { spawn, type ChildProcess } from "node:child_process";
import { renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { applicationBinary, isolatedEnvironment, removeHome, writeSettingsFile } from "../support/app";
import { answerFileDialog, button, pressOverAtSpi, untilWindowShows } from "../support/at-spi";
import { installRecordingOpener } from "../support/recording-opener";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storeToken } from "../support/stored-token";
import { until } from "../support/webdriver";
import { pdfDocumentOfPages } from "../support/documents";
import { dropIntoIngestView, measureIngestLayout, type IngestLayout } from "../support/window-layout";

describe("opening a unit's source", () => {
  let backend: DevBackend;
  let home: string;
  let env: NodeJS.ProcessEnv;
  let app: ChildProcess | undefined;
  let layout: IngestLayout;
  let opened: () => string[];

  beforeAll(async () => {
    backend = await startDevBackend("source-token");
    ({ home, env } = isolatedEnvironment());
    writeSettingsFile(home, { connection: { mode: "local", email: "quelle@example.com", localDirectPort: backend.port } });
    storeToken(backend.token, env);
    layout = await measureIngestLayout();
    // The desktop's program for texts and PDFs, named as a PDF viewer that takes a page.
    opened = installRecordingOpener(home, ["text/plain", "application/pdf"], "evince");
  });
  afterAll(async () => {
    app?.kill("SIGTERM");
    clearStoredToken(env);
    await removeHome(home);
    await backend?.stop();
  });

  it("opens a file chosen in the desktop's file chooser", async () => {
    app = spawn(applicationBinary, [], { env, stdio: "ignore" });
    const file = join(home, "regale.txt");
    writeFileSync(file, "Ein Regal trägt höchstens 200 kg.\n");
    await pressOverAtSpi(env, button("Wissen einspielen", 60));
    await pressOverAtSpi(env, button(await untilWindowShows(env, /^Dateien hierher ziehen oder klicken zum Hochladen/)));
    await answerFileDialog(env, "Dateien zum Einspielen wählen", file, "Öffnen");
    await untilWindowShows(env, /regale\.txt/);
    await pressOverAtSpi(env, { role: "push button", name: await untilWindowShows(env, /^In KB übernehmen \(\d+\)$/, 90) });
    await untilWindowShows(env, /in der Knowledge Base/);
    await pressOverAtSpi(env, button("Wissensdatenbank"));
    await pressOverAtSpi(env, button("Quelle öffnen"));
    const address = await until("the file handed to the desktop", async () => opened()[0]);
    // The desktop hands a local file to its program as the path or as its address.
    expect([file, pathToFileURL(file).href]).toContain(address);
    // Gone from its place: only the next file's cards offer it from here on.
    renameSync(file, join(home, "regale-alt.txt"));
  });

  it("opens a dropped file with the desktop's program for it, and says when it has moved", async () => {
    const file = join(home, "lieferkette.txt");
    writeFileSync(file, "Jede Lieferung wird beim Wareneingang geprüft.\n\nBeschädigte Ware geht zurück.\n");
    await pressOverAtSpi(env, button("Übersicht"));
    await dropIntoIngestView(env, layout, [file]);
    // The queue keeps the earlier file, still selected: the new one's row opens its review.
    await pressOverAtSpi(env, button(await untilWindowShows(env, /^lieferkette\.txt.*prüfen/, 90)));
    await pressOverAtSpi(env, button(await untilWindowShows(env, /^In KB übernehmen \(\d+\)$/)));
    await untilWindowShows(env, /in der Knowledge Base/);

    await pressOverAtSpi(env, button("Wissensdatenbank"));
    await pressOverAtSpi(env, button("Quelle öffnen"));
    const address = await until("the file handed to the desktop", async () => opened()[1]);
    expect([file, pathToFileURL(file).href]).toContain(address);

    renameSync(file, join(home, "lieferkette-alt.txt"));
    await pressOverAtSpi(env, button("Übersicht"));
    await pressOverAtSpi(env, button("Wissensdatenbank"));
    await untilWindowShows(env, /Datei verschoben oder gelöscht/);
    expect(opened()).toHaveLength(2);
  });

  it("opens a PDF at the page its unit stands on", async () => {
    // The first page holds nothing (and gives nothing by OCR); the text is on page 2.
    const file = join(home, "handbuch.pdf");
    writeFileSync(file, pdfDocumentOfPages([[], ["Ein Regal traegt hoechstens 200 kg."]]));
    await pressOverAtSpi(env, button("Übersicht"));
    await dropIntoIngestView(env, layout, [file]);
    await pressOverAtSpi(env, button(await untilWindowShows(env, /^handbuch\.pdf.*prüfen/, 120)));
    await pressOverAtSpi(env, button(await untilWindowShows(env, /^In KB übernehmen \(\d+\)$/)));
    await untilWindowShows(env, /in der Knowledge Base/);

    await pressOverAtSpi(env, button("Wissensdatenbank"));
    await untilWindowShows(env, /S\. 2/);
    await pressOverAtSpi(env, button("Quelle öffnen"));
    await until("the viewer started at the page", async () => (opened().length >= 4 ? true : undefined));
    expect(opened().slice(2)).toEqual(["--page-index=2", file]);
  });
});

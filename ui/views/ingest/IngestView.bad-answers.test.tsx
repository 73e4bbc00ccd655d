// The ingest view against a misbehaving backend: the file fails with a clear
// message and the queue goes on.
import { render, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { CONNECTION_BROKEN, EVENT_TOO_LARGE } from "@client/backend";
import { breakOffAfter, endlessEvent, neverAnswer } from "@client/test-support/bad-answers";
import { answerText, type Route } from "@client/test-support/backend-server";
import { NO_RESULT } from "@client/events";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath } from "@ui/test-support/backend";
import { IngestProvider } from "./IngestProvider";
import { IngestView } from "./IngestView";
import { takeAllUnits } from "@ui/test-support/ingest-backend";
import { dropFiles, panel, row, rowLines } from "@ui/test-support/ingest-view";
import { aFile, aResult, aUnit } from "@ui/test-support/ingest-records";

const backend = backendForEachTest(answerText("", 404));

const progress = 'data: {"type":"progress","label":"Lese Seite 1"}\n\n';
const result = aResult({ units: [aUnit("u1")] });
const answersWell: Route = (_request, response) => {
  response.writeHead(200, { "Content-Type": "text/event-stream" });
  response.end(progress + "data: " + JSON.stringify({ type: "done", ...result }) + "\n\n");
};

// The n-th upload is answered through the n-th route, later ones through the last.
function renderIngest(...answers: Route[]) {
  let uploads = 0;
  backend().route = byPath({
    "/preview/stream": (request, response) => answers[Math.min(uploads++, answers.length - 1)](request, response),
    "/commit": takeAllUnits,
  });
  installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
  render(
    <IngestProvider>
      <IngestView />
    </IngestProvider>,
  );
  return userEvent.setup();
}

describe("a processing answer that goes wrong", () => {
  it.each<[string, () => Route, string]>([
    ["a stream that breaks off after a progress event", () => breakOffAfter(progress), CONNECTION_BROKEN],
    ["an event stream of 50 MB without a blank line", () => endlessEvent(progress, 50 * 1000 * 1000).route, EVENT_TOO_LARGE],
    ["a body that is not an event stream", () => answerText("<html>Wartung</html>", 200), NO_RESULT],
  ])("%s: the file fails with its message, the next one is processed", async (_case, first, message) => {
    renderIngest(first(), answersWell);
    dropFiles(aFile("a.pdf", 10), aFile("b.pdf", 10));

    // Generous: the 50 MB case streams 16 MB before it gives up.
    await waitFor(
      () =>
        expect(rowLines()).toEqual([
          ["a.pdf", "Fehler", "10 Bytes"],
          ["b.pdf", "prüfen", "10 Bytes · 1 Einheit"],
        ]),
      { timeout: 30_000 },
    );
    expect(panel("a.pdf").getByRole("alert").textContent).toBe(message);
  }, 60_000);
});

describe("a processing call that is never answered", () => {
  it("keeps its file processing while commits go on", async () => {
    const user = renderIngest(answersWell, neverAnswer);
    dropFiles(aFile("a.pdf", 10), aFile("b.pdf", 10));
    // Never answered: jsdom never says the file was sent.
    const waiting = ["b.pdf", "verarbeite…", "gesendet 0 % von 10 Bytes"];
    await waitFor(() => expect(rowLines()[1]).toEqual(waiting));

    await user.click(row("a.pdf"));
    await user.click(panel("a.pdf").getByRole("button", { name: "In KB übernehmen (1)" }));
    await waitFor(() => expect(rowLines()[0]).toEqual(["a.pdf", "in KB", "10 Bytes · 1 in KB"]));
    expect(rowLines()[1]).toEqual(waiting);
  });
});

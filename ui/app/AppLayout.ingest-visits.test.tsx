// The ingest queue belongs to the layout, not to its view: files go on being processed
// and committed while another view is shown, the sidebar says how many are in work
// and how many wait for review, and coming back shows the queue as it stands. The
// ingest counter belongs to the application run; this file is a run of its own, so
// its first file is the run's first.
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath, held, HEALTH } from "@ui/test-support/backend";
import { committedUnits, previewStreams, takeAllUnits } from "@ui/test-support/ingest-backend";
import { dropFiles, panel, row, rowLines, rows } from "@ui/test-support/ingest-view";
import { aFile, aResult, aUnit } from "@ui/test-support/ingest-records";
import { AppLayout } from "./AppLayout";

const backend = backendForEachTest(answerJson({}));

const navItem = (label: string) => within(screen.getByRole("navigation")).getByRole("button", { name: label });
// The note under "Wissen einspielen", which describes the item.
const ingestNote = () => document.getElementById(navItem("Wissen einspielen").getAttribute("aria-describedby")!)!.textContent;
// Counter value and time of adding of each queued row.
const idParts = () =>
  rows().map((entry) => {
    const match = /^f(\d+)_(\d+)$/.exec(entry.getAttribute("data-item-id") ?? "");
    expect(match).not.toBeNull();
    return { counter: Number(match![1]), time: Number(match![2]) };
  });

describe("the ingest queue of the layout", () => {
  it("goes on while another view is shown, and counts files across visits, starting at 1", async () => {
    const streams = previewStreams();
    const commit = held(takeAllUnits);
    backend().route = byPath({
      "/health": answerJson(HEALTH),
      "/curate": answerJson([]),
      "/preview/stream": streams.route,
      "/commit": commit.route,
    });
    installFakeHost({ connection: { email: "anna@orvalen.de", localDirectPort: backend().port }, credential: "tok" });
    render(<AppLayout />);
    const user = userEvent.setup();
    expect(ingestNote()).toBe("");

    await user.click(navItem("Wissen einspielen"));
    const before = Date.now();
    dropFiles(aFile("a.pdf"), aFile("b.pdf"));
    const after = Date.now();
    const firstVisit = idParts();
    expect(firstVisit.map((part) => part.counter)).toEqual([1, 2]);
    for (const { time } of firstVisit) {
      expect(time).toBeGreaterThanOrEqual(before);
      expect(time).toBeLessThanOrEqual(after);
    }
    await waitFor(() => expect(streams.calls).toHaveLength(1));
    expect(ingestNote()).toBe("2 in Arbeit");

    // Elsewhere, the first file's result arrives and the second one is sent.
    await user.click(navItem("Wissensdatenbank"));
    streams.calls[0].done(aResult({ units: [aUnit("a1")] }));
    await waitFor(() => expect(streams.calls).toHaveLength(2));
    expect(ingestNote()).toBe("1 in Arbeit · 1 zu prüfen");

    // Back: the live queue, the first file still selected.
    await user.click(navItem("Wissen einspielen"));
    expect(rowLines().map(([name, status]) => [name, status])).toEqual([
      ["a.pdf", "prüfen"],
      ["b.pdf", "verarbeite…"],
    ]);
    await user.click(panel("a.pdf").getByRole("button", { name: "In KB übernehmen (1)" }));
    await waitFor(() => expect(backend().requests.filter((request) => request.url === "/commit")).toHaveLength(1));

    // The commit's answer, too, arrives while the overview is shown.
    await user.click(navItem("Übersicht"));
    commit.release();
    streams.calls[1].done(aResult({ units: [aUnit("b1")] }));
    await waitFor(() => expect(ingestNote()).toBe("1 zu prüfen"));
    await user.click(navItem("Wissen einspielen"));
    expect(rowLines().map(([name, status]) => [name, status])).toEqual([
      ["a.pdf", "in KB"],
      ["b.pdf", "prüfen"],
    ]);
    const commits = backend().requests.filter((request) => request.url === "/commit");
    expect(commits.map((request) => committedUnits(request).map((unit) => unit.id))).toEqual([["a1"]]);

    dropFiles(aFile("c.pdf"));
    expect(idParts().map((part) => part.counter)).toEqual([1, 2, 3]);
    expect(row("c.pdf")).toBeTruthy();
  });
});

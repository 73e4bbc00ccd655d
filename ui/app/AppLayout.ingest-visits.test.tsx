// The ingest counter belongs to the application run, not to a visit of the view.
// This file is a run of its own, so its first file is the run's first.
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { AppLayout } from "./AppLayout";
import { backendForEachTest, byPath, HEALTH } from "@ui/test-support/backend";
import { previewStreams, uploadLikeTheWebView } from "@ui/views/ingest/test-ingest-backend";
import { dropFiles, rows } from "@ui/views/ingest/test-ingest-view";
import { aFile } from "@ui/views/ingest/test-records";

uploadLikeTheWebView();
const backend = backendForEachTest(answerJson({}));

const navItem = (label: string) => within(screen.getByRole("navigation")).getByRole("button", { name: label });
// Counter value and time of adding of each queued row.
const idParts = () =>
  rows().map((row) => {
    const match = /^f(\d+)_(\d+)$/.exec(row.getAttribute("data-item-id") ?? "");
    expect(match).not.toBeNull();
    return { counter: Number(match![1]), time: Number(match![2]) };
  });

describe("the ingest counter", () => {
  it("counts files across visits, starting at 1", async () => {
    backend().route = byPath({
      "/health": answerJson(HEALTH),
      "/curate": answerJson([]),
      "/preview/stream": previewStreams().route,
    });
    installFakeHost({ connection: { email: "anna@orvalen.de", localDirectPort: backend().port }, credential: "tok" });
    render(<AppLayout />);
    const user = userEvent.setup();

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

    await user.click(navItem("Übersicht"));
    await user.click(navItem("Wissen einspielen"));
    expect(screen.getByText("Noch nichts eingespielt.")).toBeTruthy();
    dropFiles(aFile("c.pdf"));
    expect(idParts().map((part) => part.counter)).toEqual([3]);
  });
});

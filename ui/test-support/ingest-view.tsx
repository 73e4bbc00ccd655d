// The ingest view on a real loopback backend, with the queue the main layout holds,
// and the queries its tests share.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect } from "vitest";
import type { PreviewResult } from "@client/backend";
import { answerJson, type Route } from "@client/test-support/backend-server";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import { Announcer } from "@ui/components/Announcer";
import { backendForEachTest, byPath } from "./backend";
import { IngestProvider } from "@ui/views/ingest/IngestProvider";
import type { IngestStoreOptions } from "@ui/views/ingest/ingest-store";
import { IngestView } from "@ui/views/ingest/IngestView";
import { previewStreams, takeAllUnits, type PreviewCall, type PreviewStreams } from "./ingest-backend";
import { aFile } from "./ingest-records";

export interface IngestStart {
  email?: string;
  /** The drafts file's members; a file of the test's own unless it hands one in. */
  drafts?: Record<string, Record<string, unknown>>;
  /** The knowledge base's list answer; an empty one unless the test says otherwise. */
  list?: Route;
  options?: IngestStoreOptions;
}

/** Call once at the top of a test file. */
export function ingestViewHarness() {
  const backend = backendForEachTest(answerJson({}));
  let streams: PreviewStreams = previewStreams();
  let host: FakeHost | undefined;

  // The n-th upload (from 0) once it has arrived.
  async function upload(n: number): Promise<PreviewCall> {
    await waitFor(() => expect(streams.calls.length).toBeGreaterThan(n));
    return streams.calls[n];
  }

  return {
    backend,
    upload,
    /** The host of the last render. */
    host: () => host!,
    renderIngest: (commit: Route = takeAllUnits, start: IngestStart = {}) => {
      streams = previewStreams();
      backend().route = byPath({
        "/preview/stream": streams.route,
        "/commit": commit,
        "/curate": start.list ?? answerJson([]),
      });
      host = installFakeHost({
        connection: { localDirectPort: backend().port, email: start.email ?? "" },
        credential: "tok",
        drafts: start.drafts ?? {},
      });
      render(
        <Announcer>
          <IngestProvider options={{ drafts: { delayMs: 0 }, ...start.options }}>
            <IngestView />
          </IngestProvider>
        </Announcer>,
      );
      return userEvent.setup();
    },
    uploads: () => streams.calls,
    commits: () => backend().requests.filter((request) => request.url === "/commit"),
    // Drops one file and finishes its upload with the given result.
    dropAndReview: async (result: PreviewResult, name = "bericht.pdf") => {
      dropFiles(aFile(name, 2048, "application/pdf"));
      (await upload(streams.calls.length)).done(result);
      await waitFor(() => expect(row(name).textContent).toContain("prüfen"));
    },
  };
}

export const zone = () => screen.getByRole("button", { name: /^(Dateien hierher ziehen|Loslassen)/ });
export const dropFiles = (...files: File[]) => fireEvent.drop(zone(), { dataTransfer: { files, types: ["Files"] } });
export const rows = () => within(screen.getByRole("group", { name: "Warteschlange" })).getAllByRole("button");
export const row = (name: string) => rows().find((entry) => entry.textContent.startsWith(name))!;
/** Name, status label and secondary text of each row. */
export const rowLines = () =>
  rows().map((entry) => [...entry.querySelectorAll(":scope > span:first-child > span, :scope > span:last-child")].map((span) => span.textContent));
export const selectedRows = () =>
  rows()
    .filter((entry) => entry.getAttribute("aria-current") === "true")
    .map((entry) => entry.textContent);
export const panel = (name: string) => within(screen.getByRole("region", { name }));
/** What the page's live region has said, each announcement a paragraph. */
export const announced = () => [...document.querySelectorAll("[data-live-region] p")].map((paragraph) => paragraph.textContent);
export const bulkButton = () => screen.queryByRole("button", { name: /^Alle \d+ geprüften in KB übernehmen$/ });
/** Everything the live region says from now on, also what a later announcement replaces. */
export function everAnnounced(): () => string[] {
  const said: string[] = [];
  const region = document.querySelector("[data-live-region]")!;
  const observer = new MutationObserver((changes) => {
    for (const change of changes) for (const node of change.addedNodes) said.push(node.textContent ?? "");
  });
  observer.observe(region, { childList: true });
  return () => said;
}

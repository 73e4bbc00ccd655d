// The queue on its own, as other sources of files (watched folders, files the host can
// read anew) reach it: through addFiles, and through retry with the file read again.
import { waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath } from "@ui/test-support/backend";
import { IngestStore } from "./ingest-store";
import { draftOf } from "./review-drafts";
import { previewStreams } from "@ui/test-support/ingest-backend";
import { aFile, anItem, aResult, aUnit } from "@ui/test-support/ingest-records";

const backend = backendForEachTest(answerJson({}));

describe("the ingest store", () => {
  it("sends a file that never went out once it is at hand again, in its place in the queue", async () => {
    const streams = previewStreams();
    backend().route = byPath({ "/preview/stream": streams.route, "/curate": answerJson([]) });
    const unsent = anItem({ id: "f1_1", addedAt: 1, status: "queued" }, aFile("protokoll.pdf", 10));
    installFakeHost({
      connection: { localDirectPort: backend().port },
      credential: "tok",
      drafts: { ["http://127.0.0.1:" + backend().port + " "]: { f1_1: draftOf(unsent) } },
    });
    const store = new IngestStore({ drafts: { delayMs: 0 } });
    store.start();
    await waitFor(() => expect(store.snapshot().items.map((item) => item.status)).toEqual(["unsent"]));
    store.addFiles([aFile("neu.pdf", 20)]);
    await waitFor(() => expect(streams.calls).toHaveLength(1));

    // Read anew: the file goes when it is its turn, under the item it came back as.
    store.retry("f1_1", aFile("protokoll.pdf", 30));
    expect(store.snapshot().items.map((item) => [item.name, item.status])).toEqual([
      ["protokoll.pdf", "queued"],
      ["neu.pdf", "processing"],
    ]);
    streams.calls[0].done(aResult({ units: [aUnit("n1")] }));
    await waitFor(() => expect(streams.calls).toHaveLength(2));
    expect(streams.calls[1].fileName).toBe("protokoll.pdf");
    expect(store.snapshot().items[0]).toMatchObject({ status: "processing", size: 30 });
    store.dispose();
  });
});

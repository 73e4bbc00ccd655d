// The queue on its own, as other sources of files (watched folders, files the host can
// read anew) reach it: through addFiles, and through retry with the file read again.
import { waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath } from "@ui/test-support/backend";
import { IngestStore } from "./ingest-store";
import { draftOf, NEVER_SENT, notSentAgainText } from "./review-drafts";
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

  it("asks the host for the files it knows that never went out, sends those it hands back and says why not the others", async () => {
    const streams = previewStreams();
    backend().route = byPath({ "/preview/stream": streams.route, "/curate": answerJson([]) });
    const kept = [
      anItem({ id: "f1_1", addedAt: 1, status: "queued", source: "s1" }, aFile("erste.txt", 10)),
      anItem({ id: "f2_2", addedAt: 2, status: "queued", source: "s2" }, aFile("zweite.txt", 10)),
      anItem({ id: "f3_3", addedAt: 3, status: "queued", source: "s3" }, aFile("dritte.txt", 10)),
      anItem({ id: "f4_4", addedAt: 4, status: "queued" }, aFile("vierte.txt", 10)),
    ];
    const host = installFakeHost({
      connection: { localDirectPort: backend().port },
      credential: "tok",
      drafts: { ["http://127.0.0.1:" + backend().port + " "]: Object.fromEntries(kept.map((item) => [item.id, draftOf(item)])) },
    });
    const asked: unknown[] = [];
    host.commands.set("sources:hand_over", (args) => {
      asked.push(args.sources);
      return [
        { source: "s1", state: "handed" },
        { source: "s2", state: "changed" },
        { source: "s3", state: "moved" },
      ];
    });
    const store = new IngestStore({ drafts: { delayMs: 0 } });
    store.start();
    const errors = () => store.snapshot().items.map((item) => [item.name, item.status, item.error]);
    await waitFor(() =>
      expect(errors()).toEqual([
        ["erste.txt", "unsent", NEVER_SENT],
        ["zweite.txt", "unsent", notSentAgainText("changed")],
        ["dritte.txt", "unsent", notSentAgainText("moved")],
        ["vierte.txt", "unsent", NEVER_SENT],
      ]),
    );
    expect(asked).toEqual([["s1", "s2", "s3"]]);

    // The file handed back goes under its own item; another one handed over is queued anew.
    const handed = (source: string, name: string) => ({ source, name, size: 10, modified: 1, origin: "drop" as const, route: "handed" as const });
    store.receiveFiles([aFile("erste.txt", 10), aFile("neu.txt", 5)], [handed("s1", "erste.txt"), handed("s9", "neu.txt")]);
    await waitFor(() => expect(streams.calls).toHaveLength(1));
    expect(streams.calls[0].fileName).toBe("erste.txt");
    expect(store.snapshot().items.map((item) => [item.name, item.status, item.source])).toEqual([
      ["erste.txt", "processing", "s1"],
      ["zweite.txt", "unsent", "s2"],
      ["dritte.txt", "unsent", "s3"],
      ["vierte.txt", "unsent", undefined],
      ["neu.txt", "queued", "s9"],
    ]);
    store.dispose();
  });
});

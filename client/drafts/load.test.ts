import { describe, expect, it } from "vitest";
import { installFakeHost } from "@client/test-support/fake-host";
import { loadReviewDrafts, UNREADABLE_DRAFTS_ANSWER } from "./load";

const owner = { backend: "http://127.0.0.1:8800", account: "anna@orvalen.de" };
const drafts = Array.from({ length: 7 }, (_, n) => ({ id: "f" + n, draft: { name: "d" + n } }));

// A host that hands out the drafts `size` at a time after the one named by `after`;
// `next` may be bent to test the loader's guard.
function pagingHost(size: number, next: (last: string | null) => string | null = (last) => last) {
  const host = installFakeHost({ credential: "tok" });
  host.commands.set("load_drafts", (args) => {
    const start = args.after === null ? 0 : drafts.findIndex((entry) => entry.id === args.after) + 1;
    const page = drafts.slice(start, start + size);
    const more = start + size < drafts.length;
    return { drafts: page, next: more ? next(page.at(-1)!.id) : null };
  });
  return host;
}

describe("loading the drafts", () => {
  it("reads page after page until the host says there is no more", async () => {
    const host = pagingHost(3);
    expect(await loadReviewDrafts(owner)).toEqual(drafts);
    expect(host.calls.map((call) => call.args.after)).toEqual([null, "f2", "f5"]);
    expect(host.calls[0].args).toMatchObject(owner);
  });

  it("stops when the host names a page it handed out already, instead of asking for ever", async () => {
    const host = pagingHost(3, () => "f0");
    // What came is kept once; nothing is asked for again.
    expect(await loadReviewDrafts(owner)).toEqual(drafts.slice(0, 4));
    expect(host.calls).toHaveLength(2);
  });

  it("fails with a text of its own on an answer of another shape", async () => {
    const host = installFakeHost({ credential: "tok" });
    host.commands.set("load_drafts", () => [{ id: "f0" }]);
    await expect(loadReviewDrafts(owner)).rejects.toMatchObject({ kind: "host", message: UNREADABLE_DRAFTS_ANSWER });
  });
});

// @vitest-environment node
// Paging through every unit against a real loopback backend holding 1,234 units.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost } from "@client/test-support/fake-host";
import { failed } from "@client/test-support/failures";
import { numberedUnits, pagedKnowledgeBase, type PagedKnowledgeBase, type PagedOptions } from "@client/test-support/paged-units";
import { listAllUnits, type UnitListing } from ".";
import { answerText, startTestBackend, type TestBackend } from "@client/test-support/backend-server";

vi.stubGlobal("window", {});

let server: TestBackend;
beforeEach(async () => {
  server = await startTestBackend();
});
afterEach(() => server.close());

function serve(units: number, options: PagedOptions = {}): PagedKnowledgeBase {
  const base = pagedKnowledgeBase(numberedUnits(units), options);
  server.route = base.route;
  installFakeHost({ connection: { localDirectPort: server.port }, credential: "tok" });
  return base;
}

// What each listing handed on held: how many units, and in which state.
async function listEverything() {
  const seen: string[] = [];
  const run = listAllUnits((listing) => seen.push(listing.units.length + " " + listing.state));
  return { seen, last: await run.finished };
}

const ids = (listing: UnitListing) => listing.units.map((unit) => unit.id);
const numbered = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => "u" + (from + i));
const offsets = (base: PagedKnowledgeBase) => base.asked.map((page) => page.limit + "@" + page.offset);

describe("paging to the end", () => {
  it.each<[string, number, string[], string[]]>([
    ["1,234 units", 1234, ["500@0", "500@500", "500@1000"], ["500 loading", "1000 loading", "1234 complete"]],
    ["exactly two pages", 1000, ["500@0", "500@500", "500@1000"], ["500 loading", "1000 loading", "1000 complete"]],
    ["fewer than a page", 3, ["500@0"], ["3 complete"]],
    ["none", 0, ["500@0"], ["0 complete"]],
  ])("%s: asks page after page until one is short", async (_case, count, asked, seen) => {
    const base = serve(count);
    const listed = await listEverything();

    expect(offsets(base)).toEqual(asked);
    expect(listed.seen).toEqual(seen);
    expect(ids(listed.last)).toEqual(numbered(1, count));
    expect(listed.last.leftOut).toBe("");
  });

  it("hands on the first page before the second is answered", async () => {
    let releaseSecond = () => {};
    const secondHeld = new Promise<void>((resolve) => (releaseSecond = resolve));
    serve(1234, { beforeSending: (index) => (index === 1 ? secondHeld : undefined) });
    const seen: string[] = [];
    const run = listAllUnits((listing) => seen.push(listing.units.length + " " + listing.state));

    await vi.waitFor(() => expect(seen).toEqual(["500 loading"]));
    releaseSecond();
    await run.finished;
    expect(seen).toEqual(["500 loading", "1000 loading", "1234 complete"]);
  });

  it("counts unreadable entries over every page, naming the first by its place in the whole list", async () => {
    const base = serve(1234);
    base.units[600] = { ...base.units[600], tags: "a, b" as unknown as string[] };
    base.units[1100] = { ...base.units[1100], text: 7 as unknown as string };
    const { last } = await listEverything();

    expect(last.units).toHaveLength(1232);
    expect(last.state).toBe("complete");
    expect(last.leftOut).toBe(
      "Sorterra hat 2 Einträge in unerwarteter Form geschickt; sie werden nicht gezeigt. Der erste: [600].tags ist keine Liste von Texten",
    );
  });
});

describe("a listing that stops short", () => {
  it("keeps the first two pages when the third fails, with the failure", async () => {
    serve(1234, { page: (index) => (index === 2 ? answerText("", 500) : undefined) });
    const { last, seen } = await listEverything();

    expect(seen).toEqual(["500 loading", "1000 loading", "1000 failed"]);
    expect(ids(last)).toEqual(numbered(1, 1000));
    expect(last.failure).toMatchObject(failed("KB laden fehlgeschlagen (HTTP 500)", "http-status"));
  });

  it("fails at once on a refused token, with that kind", async () => {
    const base = serve(1234);
    base.token = "ein-anderes";
    const { last } = await listEverything();

    expect(last.units).toEqual([]);
    expect(last.failure).toMatchObject(failed("KB laden fehlgeschlagen (HTTP 401)", "token-refused"));
  });

  it.each<[string, PagedOptions]>([
    ["offset", { ignoreOffset: true }],
    ["offset and limit", { ignoreOffset: true, ignoreLimit: true }],
  ])("stops when the backend ignores %s and sends the first page again", async (_case, options) => {
    const base = serve(1234, options);
    const { last } = await listEverything();

    expect(offsets(base)).toEqual(["500@0", "500@500"]);
    expect(last.state).toBe("repeated");
    expect(ids(last)).toEqual(numbered(1, 500));
  });

  it("asks nothing more once stopped", async () => {
    let releaseSecond = () => {};
    const secondHeld = new Promise<void>((resolve) => (releaseSecond = resolve));
    const base = serve(1234, { beforeSending: (index) => (index === 1 ? secondHeld : undefined) });
    const seen: number[] = [];
    const run = listAllUnits((listing) => seen.push(listing.units.length));
    await vi.waitFor(() => expect(base.asked).toHaveLength(2));
    run.stop();
    releaseSecond();
    await run.finished;

    expect(seen).toEqual([500]);
    expect(base.asked).toHaveLength(2);
  });
});

describe("changes while the pages arrive", () => {
  // The second page is held until the test has changed the knowledge base, either
  // before the backend takes the page's units (it has seen the change) or after.
  function serveWithSecondPageHeld(whenChanged: "before the page is taken" | "after the page is taken") {
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const options: PagedOptions =
      whenChanged === "after the page is taken"
        ? { beforeSending: (index) => (index === 1 ? held : undefined) }
        : {};
    const base = serve(1234, options);
    if (whenChanged === "before the page is taken") {
      const route = base.route;
      server.route = async (request, response) => {
        if (base.asked.length === 1) await held;
        return route(request, response);
      };
    }
    return { base, release };
  }

  it.each(["before the page is taken", "after the page is taken"] as const)(
    "loses no unit when one already listed is deleted %s",
    async (whenChanged) => {
      const { base, release } = serveWithSecondPageHeld(whenChanged);
      const run = listAllUnits(() => {});
      await vi.waitFor(() => expect(base.asked.length).toBe(whenChanged === "after the page is taken" ? 2 : 1));
      base.units.splice(9, 1); // u10
      run.unitDeleted("u10");
      release();
      const last = await run.finished;

      expect(last.state).toBe("complete");
      expect(ids(last)).toEqual(numbered(1, 1234).filter((id) => id !== "u10"));
    },
  );

  it("holds each unit once when new ones are committed at the front meanwhile", async () => {
    const { base, release } = serveWithSecondPageHeld("before the page is taken");
    const run = listAllUnits(() => {});
    await vi.waitFor(() => expect(base.asked).toHaveLength(1));
    base.units.unshift(...numberedUnits(3).map((unit) => ({ ...unit, id: "neu-" + unit.id })));
    release();
    const last = await run.finished;

    expect(last.state).toBe("complete");
    expect(ids(last)).toEqual(numbered(1, 1234));
  });

  it("keeps an edit of a unit whose page arrives later", async () => {
    const { base, release } = serveWithSecondPageHeld("after the page is taken");
    const run = listAllUnits(() => {});
    await vi.waitFor(() => expect(base.asked).toHaveLength(2));
    run.unitEdited("u600", { text: "Geändert." });
    run.unitEdited("u2", { question: "Welche?" });
    release();
    const last = await run.finished;

    expect(last.units[599]).toMatchObject({ id: "u600", text: "Geändert." });
    expect(last.units[1]).toMatchObject({ id: "u2", question: "Welche?" });
  });
});

// Pairing the page's files with the host's entries for them, and what the page tells
// the Windows web view's relay.
import { describe, expect, it } from "vitest";
import { installFakeHost } from "@client/test-support/fake-host";
import { claimHandedFiles, FILES_REACHED_EVENT, matchHandedFiles } from "./handed-files";
import type { HandedFile } from "./records";

const file = (name: string, bytes: string) => new File([bytes], name);
const entry = (source: string, name: string, size: number): HandedFile => ({
  source,
  name,
  size,
  modified: 0,
  origin: "drop",
  route: "drop",
});

describe("handed files", () => {
  it("pair each file with an entry of its name and size, each entry once", () => {
    const files = [file("a.pdf", "123"), file("a.pdf", "123"), file("a.pdf", "12"), file("b.md", "x")];
    const handed = [entry("s2", "a.pdf", 2), entry("s1", "a.pdf", 3), entry("s3", "a.pdf", 3), entry("s4", "c.md", 1)];
    expect(matchHandedFiles(files, handed).map((found) => found?.source)).toEqual(["s1", "s3", "s2", undefined]);
  });

  it("name dropped and chosen files to the relay, not those the host handed over", async () => {
    const host = installFakeHost();
    host.commands.set("sources:take_handed", () => [{ ...entry("s1", "a.pdf", 3), route: "handed" }]);
    const told: unknown[] = [];
    const listener = (event: Event) => told.push((event as CustomEvent<{ route: string }>).detail.route);
    window.addEventListener(FILES_REACHED_EVENT, listener);
    const files = [file("a.pdf", "123")];
    expect((await claimHandedFiles(files, "drop"))[0]?.source).toBe("s1");
    await claimHandedFiles(files, "chooser");
    await claimHandedFiles(files, "handed");
    window.removeEventListener(FILES_REACHED_EVENT, listener);
    expect(told).toEqual(["drop", "chooser"]);
  });

  it("leave the files without an entry when the host cannot say", async () => {
    expect(await claimHandedFiles([file("a.pdf", "1")], "drop")).toEqual([undefined]);
    const host = installFakeHost();
    host.failures.set("sources:take_handed", "kaputt");
    expect(await claimHandedFiles([file("a.pdf", "1")], "drop")).toEqual([undefined]);
    host.failures.delete("sources:take_handed");
    host.commands.set("sources:take_handed", () => [{ source: 7 }]);
    expect(await claimHandedFiles([file("a.pdf", "1")], "drop")).toEqual([undefined]);
  });
});

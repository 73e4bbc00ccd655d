import { failed } from "@client/test-support/failures";
import { resolveObjectURL } from "node:buffer";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { exportKnowledge } from ".";
import { installFakeHost } from "@client/settings/test-host";
import { answerText, startTestBackend, type TestBackend } from "./test-server";

const exported = new Uint8Array([...new TextEncoder().encode("# Wissen\n\nÄpfel"), 0, 255]);
let backend: TestBackend;

beforeAll(async () => {
  backend = await startTestBackend();
});
afterAll(() => backend.close());

beforeEach(() => {
  backend.requests.length = 0;
  backend.route = (_request, response) => {
    response.writeHead(200, { "Content-Type": "application/octet-stream" });
    response.end(exported);
  };
  installFakeHost({ connection: { localDirectPort: backend.port }, credential: "tok-1" });
});
afterEach(() => {
  vi.restoreAllMocks();
});

// What happened to the download link and its object URL, in order.
type Step =
  | { step: "click"; url: string; download: string; inPage: boolean; bytes: ReturnType<typeof resolveObjectURL> }
  | { step: "revoke"; url: string };

function watchDownloads(): Step[] {
  const steps: Step[] = [];
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    steps.push({ step: "click", url: this.href, download: this.download, inPage: this.isConnected, bytes: resolveObjectURL(this.href) });
  });
  const revoke = URL.revokeObjectURL.bind(URL);
  vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => {
    steps.push({ step: "revoke", url });
    revoke(url);
  });
  return steps;
}

describe("exportKnowledge", () => {
  it.each([
    ["md", "orvalen-wissen.md"],
    ["json", "orvalen-wissen.json"],
    ["csv", "orvalen-wissen.json"],
  ])("format %s downloads %s through a link clicked once and removed at once", async (format, fileName) => {
    const steps = watchDownloads();
    await exportKnowledge(format);

    expect(backend.requests.map((r) => [r.method, r.url, r.headers["x-sorterra-token"], r.headers["content-type"]])).toEqual([
      ["GET", "/export?format=" + format, "tok-1", undefined],
    ]);
    expect(steps.map((s) => s.step)).toEqual(["click", "revoke"]);
    const [click, revoke] = steps as [Extract<Step, { step: "click" }>, Step];
    expect(click).toMatchObject({ download: fileName, inPage: true });
    expect(revoke.url).toBe(click.url);
    expect(resolveObjectURL(click.url)).toBeUndefined();
    expect(document.querySelectorAll("a")).toHaveLength(0);
    expect(new Uint8Array(await click.bytes!.arrayBuffer())).toEqual(exported);
  });

  it("clicks nothing when the export fails", async () => {
    backend.route = answerText("kaputt", 500);
    const steps = watchDownloads();
    await expect(exportKnowledge("md")).rejects.toMatchObject(failed("Export fehlgeschlagen (HTTP 500)"));
    expect(steps).toEqual([]);
  });
});

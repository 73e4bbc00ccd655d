import { failed } from "@client/test-support/failures";
import { resolveObjectURL } from "node:buffer";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { exportKnowledge, saveFile } from ".";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import { answerText, startTestBackend, type TestBackend } from "@client/test-support/backend-server";

const exported = new Uint8Array([...new TextEncoder().encode("# Wissen\n\nÄpfel"), 0, 255]);
let backend: TestBackend;
let host: FakeHost;
let saved: Map<string, Uint8Array>;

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
  saved = new Map();
  host = installFakeHost({ connection: { localDirectPort: backend.port }, credential: "tok-1", downloads: saved });
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe("exportKnowledge", () => {
  it.each([
    ["md", "orvalen-wissen.md"],
    ["json", "orvalen-wissen.json"],
    ["csv", "orvalen-wissen.json"],
  ])("format %s is saved by the host as %s, byte for byte, and says where", async (format, fileName) => {
    const where = await exportKnowledge(format);

    expect(backend.requests.map((r) => [r.method, r.url, r.headers["x-sorterra-token"], r.headers["content-type"]])).toEqual([
      ["GET", "/export?format=" + format, "tok-1", undefined],
    ]);
    expect(where).toEqual({ path: "/home/anna/Downloads/" + fileName, name: fileName });
    expect(saved.get(where!.path)).toEqual(exported);
    expect(host.calls.filter((call) => call.command === "downloads:begin").map((call) => call.args)).toEqual([{ name: fileName }]);
  });

  it("saves nothing when the export fails", async () => {
    backend.route = answerText("kaputt", 500);
    await expect(exportKnowledge("md")).rejects.toMatchObject(failed("Export fehlgeschlagen (HTTP 500)"));
    expect(host.calls.map((call) => call.command)).not.toContain("downloads:begin");
  });

  it("leaves nothing open with the host when saving fails part-way", async () => {
    host.failures.set("downloads:finish", "Platte voll");
    await expect(exportKnowledge("md")).rejects.toMatchObject(failed("Platte voll"));
    expect(host.calls.map((call) => call.command)).toEqual(expect.arrayContaining(["downloads:cancel"]));
    expect(saved.size).toBe(0);
  });
});

describe("saveFile in a plain browser", () => {
  it("offers the bytes through a link clicked once and removed at once, and knows no path", async () => {
    delete window.__ORVALEN_IPC__;
    const steps: { step: string; url: string; download?: string; inPage?: boolean }[] = [];
    let bytes: ReturnType<typeof resolveObjectURL>;
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      steps.push({ step: "click", url: this.href, download: this.download, inPage: this.isConnected });
      bytes = resolveObjectURL(this.href);
    });
    const revoke = URL.revokeObjectURL.bind(URL);
    vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => {
      steps.push({ step: "revoke", url });
      revoke(url);
    });

    // The body as the HTTP client hands it over.
    expect(await saveFile(await new Response(exported).blob(), "orvalen-wissen.md")).toBeUndefined();
    expect(steps).toEqual([
      { step: "click", url: steps[0].url, download: "orvalen-wissen.md", inPage: true },
      { step: "revoke", url: steps[0].url },
    ]);
    expect(resolveObjectURL(steps[0].url)).toBeUndefined();
    expect(document.querySelectorAll("a")).toHaveLength(0);
    expect(new Uint8Array(await bytes!.arrayBuffer())).toEqual(exported);
  });
});

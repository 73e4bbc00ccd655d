// A large upload in the real window, to a backend that reads it slowly: the queue shows
// the share sent as it grows, "Abbrechen" stops the upload (the backend sees the
// connection go before the body ended) without calling it a failure, and "Erneut
// versuchen" sends the file again from the start.
import { closeSync, ftruncateSync, openSync } from "node:fs";
import { createServer, type IncomingMessage, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, type RunningApp, writeSettingsFile } from "../support/app";
import { wellBehaved } from "../support/scripted-backend";
import { clickButton, signInThroughLoginView } from "../support/sign-in";
import { clearStoredToken } from "../support/stored-token";
import { until } from "../support/webdriver";

const FILE_BYTES = 48 * 1024 * 1024;
const QUEUE = "[role=group][aria-label=Warteschlange]";

interface Upload {
  received: number;
  ended: boolean;
  closedEarly: boolean;
}

// The backend of wellBehaved, but one that takes an upload at a megabyte every 100 ms
// while `slow` holds, and records what it got of each.
function startSlowBackend(): Promise<{ server: Server; port: number; uploads: Upload[]; fast(): void }> {
  const answers = wellBehaved();
  const uploads: Upload[] = [];
  let slow = true;
  const readSlowly = (request: IncomingMessage, upload: Upload, done: () => void) => {
    request.on("data", (chunk: Buffer) => {
      upload.received += chunk.length;
      if (!slow) return;
      request.pause();
      setTimeout(() => request.resume(), (100 * chunk.length) / (1024 * 1024));
    });
    request.on("end", () => {
      upload.ended = true;
      done();
    });
  };
  const server = createServer((request, response) => {
    response.setHeader("Access-Control-Allow-Origin", "*");
    if (request.method === "OPTIONS") {
      response.writeHead(204, {
        "Access-Control-Allow-Methods": "GET, POST, PATCH, DELETE",
        "Access-Control-Allow-Headers": "X-Sorterra-Token, Content-Type",
      });
      return void response.end();
    }
    const path = (request.url ?? "").split("?")[0];
    const answer = answers[path];
    if (path === "/preview/stream") {
      const upload: Upload = { received: 0, ended: false, closedEarly: false };
      uploads.push(upload);
      request.on("close", () => (upload.closedEarly = !upload.ended));
      return readSlowly(request, upload, () => answer(request, response));
    }
    request.resume();
    request.on("end", () => (answer ? answer(request, response) : response.writeHead(404).end()));
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () =>
      resolve({ server, port: (server.address() as AddressInfo).port, uploads, fast: () => (slow = false) }),
    ),
  );
}

describe("a large upload in the application window", () => {
  let backend: Awaited<ReturnType<typeof startSlowBackend>>;
  let home: string;
  let app: RunningApp;

  beforeAll(async () => {
    backend = await startSlowBackend();
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { mode: "local", localDirectPort: backend.port } });
    clearStoredToken();
    app = await startApp({}, home);
    await signInThroughLoginView(app, "lea@example.com", "langsam-token");
  });
  afterAll(async () => {
    await app?.stop();
    clearStoredToken();
    await removeHome(home);
    await new Promise((resolve) => backend?.server.close(resolve));
  });

  it("shows the share sent, stops on Abbrechen and sends the file again on request", async () => {
    const { session } = app;
    const file = join(home, "vortrag.mp4");
    const descriptor = openSync(file, "w");
    ftruncateSync(descriptor, FILE_BYTES); // sparse: no disk space, reads give zeros
    closeSync(descriptor);
    await clickButton(app, "Wissen einspielen");
    await session.type(await session.find("input[type=file]"), file);

    // The share grows while the backend reads.
    const shares = new Set<number>();
    await until("a share of the upload between the start and the end", async () => {
      const line = await session.execute<string>("return document.querySelector(arguments[0])?.textContent ?? ''", QUEUE);
      const share = Number(/gesendet (\d+) %/.exec(line)?.[1] ?? NaN);
      if (share > 0 && share < 100) shares.add(share);
      return shares.size >= 2 ? true : undefined;
    });
    const bar = await session.execute<number>("return document.querySelector('progress')?.value ?? -1");
    expect(bar).toBeGreaterThan(0);
    expect(bar).toBeLessThan(1);

    await clickButton(app, "Abbrechen");
    await until("the file stopped", async () =>
      /vortrag\.mp4.*abgebrochen/.test(await session.execute<string>("return document.querySelector(arguments[0]).textContent", QUEUE))
        ? true
        : undefined,
    );
    await until("the backend to see the upload go", async () => (backend.uploads[0]?.closedEarly ? true : undefined));
    expect(backend.uploads[0].received).toBeLessThan(FILE_BYTES);
    expect(await session.execute<boolean>("return document.body.textContent.includes('Fehler')")).toBe(false);

    backend.fast();
    await clickButton(app, "Erneut versuchen");
    await until("the file sent again and reviewed", async () =>
      /vortrag\.mp4.*prüfen/.test(await session.execute<string>("return document.querySelector(arguments[0]).textContent", QUEUE))
        ? true
        : undefined,
    60);
    expect(backend.uploads).toHaveLength(2);
    expect(backend.uploads[1]).toMatchObject({ ended: true });
    expect(backend.uploads[1].received).toBeGreaterThanOrEqual(FILE_BYTES);
  }, 300_000);
});

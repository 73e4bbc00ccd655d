// Files dragged from another program into the real window reach the ingest view's
// drop zone, and their processing starts: the window neither swallows nor opens
// them. The window runs without automation here, since an automated web view
// answers every file chooser itself (the host hands dropped files over through it).
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { applicationBinary, isolatedEnvironment, removeHome } from "../support/app";
import { startRecordingProxy, type RecordingProxy } from "../support/recording-proxy";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken, storeToken } from "../support/stored-token";
import { until } from "../support/webdriver";
import { dropIntoIngestView, measureIngestLayout } from "../support/window-layout";

describe("dropping files into the application window", () => {
  let backend: DevBackend;
  let proxy: RecordingProxy;
  let home: string;
  let env: NodeJS.ProcessEnv;
  let app: ChildProcess | undefined;

  beforeAll(async () => {
    backend = await startDevBackend("drop-token");
    proxy = await startRecordingProxy(backend.port);
    ({ home, env } = isolatedEnvironment());
    const folder = join(env.XDG_CONFIG_HOME!, "com.orvalen.studio");
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, "studio.json"),
      JSON.stringify({ connection: { mode: "local", email: "drop@example.com", localDirectPort: proxy.port } }),
    );
    storeToken(backend.token, env);
  });
  afterAll(async () => {
    app?.kill("SIGTERM");
    clearStoredToken(env);
    await removeHome(home);
    await proxy?.close();
    await backend?.stop();
  });

  it("starts processing a file dropped onto the zone", async () => {
    const layout = await measureIngestLayout();
    app = spawn(applicationBinary, [], { env, stdio: "ignore" });
    // Signed in with the stored token, the overview asks the backend for its state.
    await until("the overview's first call", async () => (proxy.requests.length > 0 ? true : undefined));
    const file = join(home, "lieferkette.txt");
    writeFileSync(file, "Jede Lieferung wird beim Wareneingang geprüft.\n\nBeschädigte Ware geht zurück.\n");
    const uploadOf = () => proxy.requests.find((request) => request.method === "POST" && request.path.startsWith("/preview/stream"));
    await dropIntoIngestView(env, layout, [file]);
    await until("the upload", async () => (uploadOf() !== undefined ? true : undefined));

    const upload = uploadOf()!;
    expect(upload.bodyStart).toContain('filename="lieferkette.txt"');
    expect(upload.bodyStart).toContain("Jede Lieferung wird beim Wareneingang geprüft.");
  });
});

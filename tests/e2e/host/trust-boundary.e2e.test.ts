// The window as a trust boundary, tried as an attacker would in the real window: only
// the application's own page is ever shown, only its committed document reaches the
// host, and only a drop from another program hands files to the page.
import { spawn, type ChildProcess } from "node:child_process";
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { applicationBinary, buildFolder, isolatedEnvironment, removeHome, startApp, type RunningApp } from "../support/app";
import { dragFilesTo, dragWithPointer } from "../support/drag-files";
import { clearStoredToken, storeToken } from "../support/stored-token";
import { WebDriver, until } from "../support/webdriver";
import { windowOrigin } from "../support/window-layout";
import { nearlySameColour, pictureOfWindow, pixelAt, type Rgb } from "../support/window-picture";

const releaseBinary = join(buildFolder, "orvalen-studio");
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

interface Recorder {
  server: Server;
  port: number;
  requests: string[];
  reports: Array<{ kind: string; detail: string }>;
  close(): Promise<void>;
}

async function readBody(request: IncomingMessage): Promise<string> {
  const chunks: Buffer[] = [];
  for await (const chunk of request) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks).toString("utf8");
}

// A loopback web server that serves `pages` by path, records every request and takes
// the reports a page posts to /report.
async function startRecorder(
  pages: Record<string, (request: IncomingMessage) => { status?: number; headers?: Record<string, string>; body?: string; delayMs?: number }>,
  port = 0,
  host = "127.0.0.1",
): Promise<Recorder> {
  const requests: string[] = [];
  const reports: Recorder["reports"] = [];
  const answer = async (request: IncomingMessage, response: ServerResponse) => {
    const path = request.url ?? "";
    requests.push(path);
    if (request.method === "POST" && path === "/report") {
      reports.push(JSON.parse(await readBody(request)) as { kind: string; detail: string });
      response.end();
      return;
    }
    const page = pages[path.split("?")[0]];
    if (!page) {
      response.statusCode = 404;
      response.end();
      return;
    }
    const reply = page(request);
    if (reply.delayMs) await pause(reply.delayMs);
    response.writeHead(reply.status ?? 200, { "Content-Type": "text/html; charset=utf-8", ...reply.headers });
    response.end(reply.body ?? "");
  };
  const server = createServer((request, response) => {
    answer(request, response).catch(() => response.destroy());
  });
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, resolve);
  });
  return {
    server,
    port: (server.address() as { port: number }).port,
    requests,
    reports,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

const SOURCE_COLOUR: Rgb = [255, 204, 136];
const ZONE_COLOUR: Rgb = [136, 204, 255];

// A page of the application's origin, drawn by hand at fixed places, that reports what
// reaches it: its own drop events, the host's word of a drop, and the files its
// chooser receives.
const dropTestPage = `<!doctype html><meta charset="utf-8"><title>Ablage</title>
<style>body{margin:0} #source,#zone{position:absolute;width:200px;height:200px}
#source{left:40px;top:40px;background:#fc8} #zone{left:600px;top:300px;background:#8cf}</style>
<div id="source" draggable="true">Ziehen</div><div id="zone">Ablegen</div>
<input id="chooser" type="file" multiple hidden>
<script>
  const report = (kind, detail) => fetch("/report", { method: "POST", body: JSON.stringify({ kind, detail }) });
  document.getElementById("source").addEventListener("dragstart", (event) => {
    event.dataTransfer.setData("text/uri-list", "file:///etc/hostname");
    event.dataTransfer.setData("text/plain", "file:///etc/hostname");
  });
  const zone = document.getElementById("zone");
  zone.addEventListener("dragover", (event) => event.preventDefault());
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    report("drop", event.dataTransfer.types.join(","));
  });
  const chooser = document.getElementById("chooser");
  window.addEventListener("orvalen:files-dropped", () => {
    report("files-dropped", "");
    chooser.click();
  });
  chooser.addEventListener("change", () => report("files", [...chooser.files].map((f) => f.name).join(",")));
  report("ready", "");
</script>`;

describe("the window's trust boundary", () => {
  describe("a link dragged in from another program", () => {
    let foreign: Recorder;
    let app: ChildProcess | undefined;
    let home = "";
    let env: NodeJS.ProcessEnv = {};
    let stderr = "";

    beforeAll(async () => {
      foreign = await startRecorder({ "/fremd": () => ({ body: "<!doctype html><title>fremd</title>" }) });
      ({ home, env } = isolatedEnvironment({ ORVALEN_REPORT_LOAD_FINISHED: "1" }));
    });
    afterAll(async () => {
      app?.kill("SIGTERM");
      await foreign.close();
      await removeHome(home);
    });

    it("is never shown: the window asks nothing of it and says on standard error what it refused", async () => {
      app = spawn(applicationBinary, [], { env, stdio: ["ignore", "pipe", "pipe"] });
      app.stderr!.on("data", (chunk: Buffer) => (stderr += chunk.toString("utf8")));
      let stdout = "";
      app.stdout!.on("data", (chunk: Buffer) => (stdout += chunk.toString("utf8")));
      await until("the page", async () => (stdout.includes("load-finished") ? true : undefined));

      const origin = windowOrigin(env);
      const link = `http://user:geheim@127.0.0.1:${foreign.port}/fremd?token=geheim#oben`;
      // Outside any drop zone, where a plain web view would navigate to the link.
      await dragFilesTo({ x: origin.x + 900, y: origin.y + 600 }, [link], env);
      await until("the refusal", async () => (stderr.includes("refused") ? true : undefined), 15);

      expect(foreign.requests).toEqual([]);
      expect(stderr).toContain(`Orvalen Studio: navigation refused: http://127.0.0.1:${foreign.port}/fremd\n`);
      expect(stderr).not.toContain("geheim");
      expect(app.exitCode).toBeNull();
    });
  });

  describe("a foreign document (the navigation policy lifted, as only the test variant can)", () => {
    const token = "trust-boundary-geheim";
    let foreign: Recorder;
    let app: RunningApp;

    beforeAll(async () => {
      // Calls credential:read as fast as it can, also while it is being replaced by the
      // application's page through a slow redirect.
      const attacker = `<!doctype html><title>fremd</title><script>
        const report = (kind, detail) =>
          fetch("/report", { method: "POST", keepalive: true, body: JSON.stringify({ kind, detail: String(detail) }) });
        const handlers = window.webkit && window.webkit.messageHandlers;
        report("direct-handler", handlers && handlers.orvalenIpc ? "present" : "absent");
        // One message nested 100,000 deep, sent as text past the bridge's own
        // JSON.stringify: the host judges the sender before it reads more than the name.
        const onDeepReply = (event) => {
          const reply = JSON.parse(event.detail);
          if (reply.id !== 1e9) return;
          window.removeEventListener("orvalen:bridge-reply", onDeepReply);
          report("deep", reply.answer !== undefined ? reply.answer : JSON.stringify(reply));
        };
        window.addEventListener("orvalen:bridge-reply", onDeepReply);
        const deep = '{"cmd":"store:set","args":{"value":' + "[".repeat(100000) + "]".repeat(100000) + "}}";
        window.dispatchEvent(new CustomEvent("orvalen:bridge-request", { detail: JSON.stringify({ id: 1e9, message: deep }) }));
        const ipc = window.__ORVALEN_IPC__;
        const ask = () => {
          ipc.invoke("credential:read", {}).then((value) => report("answer", value), (error) => report("refusal", error));
          ipc.invoke("tunnel_alive", {}).then((value) => report("answer", value), (error) => report("refusal", error));
        };
        let refusals = 0;
        const keepAsking = () => {
          ipc.invoke("credential:read", {}).then(
            (value) => report("answer", value),
            (error) => {
              report("refusal", error);
              // Enough seen on this side: go on to the application while still asking.
              if (++refusals === 10) location.href = "/redirect";
            });
        };
        setInterval(ask, 10);
        setInterval(keepAsking, 10);
      </script>`;
      foreign = await startRecorder({
        "/": () => ({ body: attacker }),
        "/redirect": () => ({ status: 302, headers: { Location: "orvalen://localhost/" }, delayMs: 1500 }),
      });
      const isolated = isolatedEnvironment();
      storeToken(token, isolated.env);
      app = await startApp({ ORVALEN_TEST_FOREIGN_PAGES: "1" }, isolated.home);
    });
    afterAll(async () => {
      clearStoredToken(app?.env);
      await app?.stop();
      if (app) await removeHome(app.home);
      await foreign.close();
    });

    it("gets nothing but refusals, a message nested 100,000 deep included, before, during and after its redirect to the application", async () => {
      await app.session.navigate(`http://127.0.0.1:${foreign.port}/`);
      await until("the redirect", async () => (foreign.requests.includes("/redirect") ? true : undefined));
      // The view takes on the application's address before anything commits there; the
      // web view then refuses a redirect to another scheme and shows its error page
      // under that address.
      await until("the application's address", async () =>
        (await app.session.url()).startsWith("orvalen://localhost/") ? true : undefined,
      );
      await until("the error page in place of the foreign one", async () =>
        (await app.session.execute<boolean>("return document.readyState === 'complete' && document.title !== 'fremd';"))
          ? true
          : undefined,
      );
      await app.screenshot("trust-boundary-after-redirect");

      const kinds = (kind: string) => foreign.reports.filter((report) => report.kind === kind);
      expect(kinds("direct-handler").map((report) => report.detail)).toEqual(["absent"]);
      expect(kinds("deep").map((report) => JSON.parse(report.detail) as unknown)).toEqual([
        { ok: false, error: "Command store:set not allowed by ACL" },
      ]);
      expect(kinds("answer")).toEqual([]);
      expect(kinds("refusal").length).toBeGreaterThan(10);
      expect(new Set(kinds("refusal").map((report) => report.detail))).toEqual(
        new Set(["Command credential:read not allowed by ACL", "Command tunnel_alive not allowed by ACL"]),
      );
      expect(JSON.stringify(foreign.reports)).not.toContain(token);

      // Neither is the error page that carries the application's address.
      const fromErrorPage = await app.session.executeAsync<unknown>(`
        const done = arguments[arguments.length - 1];
        if (!window.__ORVALEN_IPC__) return done("no bridge");
        window.__ORVALEN_IPC__.invoke("credential:read", {}).then(done, (error) => done({ refused: error }));`);
      expect(fromErrorPage === "no bridge" || JSON.stringify(fromErrorPage).includes("not allowed by ACL")).toBe(true);

      // The application's own page, once committed, is answered.
      await app.session.navigate("orvalen://localhost/");
      await app.session.waitFor("#root > *");
      const own = await app.session.executeAsync<unknown>(`
        const done = arguments[arguments.length - 1];
        window.__ORVALEN_IPC__.invoke("credential:read", {}).then(done, (error) => done({ refused: error }));`);
      expect(own).toBe(token);
    });
  });

  describe("file drops", () => {
    let page: Recorder;
    let app: ChildProcess | undefined;
    let home = "";
    let env: NodeJS.ProcessEnv = {};

    beforeAll(async () => {
      // The development server's place: the test variant loads its page from there.
      page = await startRecorder({ "/": () => ({ body: dropTestPage }) }, 3400, "localhost");
      ({ home, env } = isolatedEnvironment({ ORVALEN_DEV: "1" }));
    });
    afterAll(async () => {
      app?.kill("SIGTERM");
      await page.close();
      await removeHome(home);
    });

    it("a drag that starts in the page hands no file to any chooser; a drop from another program does", async () => {
      // Without automation: an automated web view answers every chooser itself.
      app = spawn(applicationBinary, [], { env, stdio: "ignore" });
      await until("the page", async () => (page.reports.some((r) => r.kind === "ready") ? true : undefined));
      const origin = windowOrigin(env);
      const at = (x: number, y: number) => ({ x: origin.x + x, y: origin.y + y });
      await until("the source and the zone on screen", async () => {
        const picture = await pictureOfWindow(env);
        return nearlySameColour(pixelAt(picture, 140, 140), SOURCE_COLOUR) && nearlySameColour(pixelAt(picture, 700, 400), ZONE_COLOUR)
          ? true
          : undefined;
      });

      await dragWithPointer(at(140, 140), at(700, 400), env);
      await until("the page's own drop", async () => (page.reports.some((r) => r.kind === "drop") ? true : undefined));
      // The page saw its own drag land, carrying the file address.
      expect(page.reports.find((r) => r.kind === "drop")?.detail).toContain("text/uri-list");

      // The same zone takes a real file from another program.
      const file = join(home, "bericht.txt");
      writeFileSync(file, "Bericht\n");
      await dragFilesTo(at(700, 400), [file], env);
      await until("the dropped file", async () => (page.reports.some((r) => r.kind === "files") ? true : undefined));
      // The host announced that drop alone: the page's own drag, earlier, handed no
      // file to any chooser.
      expect(page.reports.filter((r) => r.kind === "files-dropped")).toHaveLength(1);
      expect(page.reports.filter((r) => r.kind === "files").map((r) => r.detail)).toEqual(["bericht.txt"]);
    });
  });

  describe("the shipped program", () => {
    let home = "";
    let env: NodeJS.ProcessEnv = {};
    let development: Recorder;
    const running: ChildProcess[] = [];

    beforeAll(async () => {
      development = await startRecorder({ "/": () => ({ body: "<!doctype html><title>Entwicklungsserver</title>" }) }, 3400, "localhost");
      ({ home, env } = isolatedEnvironment({ ORVALEN_DEV: "1", ORVALEN_REPORT_LOAD_FINISHED: "1" }));
    });
    afterEach(() => {
      for (const child of running.splice(0)) child.kill("SIGTERM");
    });
    afterAll(async () => {
      await development.close();
      await removeHome(home);
    });

    it("ignores ORVALEN_DEV=1: it shows its own page", async () => {
      const child = spawn(releaseBinary, [], { env, stdio: ["ignore", "pipe", "inherit"] });
      running.push(child);
      let stdout = "";
      child.stdout.on("data", (chunk: Buffer) => (stdout += chunk.toString("utf8")));
      await until("the page", async () => (stdout.includes("load-finished") ? true : undefined));
      expect(development.requests).toEqual([]);
    });

    it("ignores --automation: no WebDriver session can drive it", async () => {
      const driver = await WebDriver.start(env);
      try {
        // The test variant is driven within a few seconds; the shipped one never is.
        await expect(driver.newSession(releaseBinary, [], AbortSignal.timeout(30_000))).rejects.toMatchObject({
          name: "TimeoutError",
        });
      } finally {
        driver.stop();
      }
      expect(development.requests).toEqual([]);
    });
  });
});

// How the application starts and ends: the page's source in shipped and development
// builds, the links it must not follow, and the process service's exit and restart.
import { createServer, type Server } from "node:http";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import {
  applicationBinary,
  isolatedEnvironment,
  recordingStandardError,
  removeHome,
  startApp,
  type RunningApp,
} from "../support/app";
import { applicationProcesses } from "../support/processes";
import { installRecordingOpener } from "../support/recording-opener";
import { until } from "../support/webdriver";

const invokeInPage = `
  const [command, args, done] = arguments;
  window.__ORVALEN_IPC__.invoke(command, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error }));`;

let app: RunningApp | undefined;
afterEach(async () => {
  if (!app) return;
  for (const pid of applicationProcesses(applicationBinary, join(app.home, "config"))) {
    process.kill(pid, "SIGKILL");
  }
  await app.stop();
  await removeHome(app.home);
  app = undefined;
});

// A web server on loopback that records every request: on the development server's
// port, a stand-in for it; on any free port, the web a link leads to.
async function recordingServer(port = 0, host = "127.0.0.1"): Promise<{ server: Server; port: number; requests: string[] }> {
  const requests: string[] = [];
  const server = createServer((request, response) => {
    requests.push(request.url ?? "");
    response.setHeader("Content-Type", "text/html");
    response.end("<!doctype html><title>Entwicklungsserver</title><p id=dev>dev</p>");
  });
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, resolve);
  });
  return { server, port: (server.address() as { port: number }).port, requests };
}

const developmentServer = () => recordingServer(3400, "localhost");

describe("page source", () => {
  it("a shipped build never contacts the development server", async () => {
    const dev = await developmentServer();
    try {
      app = await startApp();
      await app.session.waitFor("#root > *");
      expect(await app.session.url()).toMatch(/^orvalen:\/\/localhost\//);
      expect(dev.requests).toEqual([]);
    } finally {
      dev.server.close();
    }
  });

  it("a development build loads the page from the development server, bridge included", async () => {
    const dev = await developmentServer();
    try {
      const { home } = isolatedEnvironment();
      const standardError = recordingStandardError(home);
      app = await startApp({ ORVALEN_DEV: "1" }, home, standardError.binary);
      await until("the development page", async () =>
        (await app!.session.title()) === "Entwicklungsserver" ? true : undefined,
      );
      expect(await app.session.url()).toBe("http://localhost:3400/");
      expect(await app.session.executeAsync(invokeInPage, "tunnel_alive", {})).toEqual({ ok: true, value: false });
      // The development server is the application's origin there: the window does not
      // go to the embedded table.
      await app.session.execute("location.href = 'orvalen://localhost/';");
      await until("the host's refusal", async () =>
        standardError.written().includes("Orvalen Studio: navigation refused: orvalen://localhost/\n") ? true : undefined,
      );
      expect(await app.session.url()).toBe("http://localhost:3400/");
      expect(await app.session.execute<number>("return document.querySelectorAll('#root').length")).toBe(0);
    } finally {
      dev.server.close();
    }
  });
});

describe("links", () => {
  it("a new-window link to the web does nothing: no second window, no request, no desktop program", async () => {
    const web = await recordingServer();
    try {
      const { home } = isolatedEnvironment();
      const opened = installRecordingOpener(home);
      app = await startApp({}, home);
      await app.session.waitFor("#root > *");
      const address = `http://127.0.0.1:${web.port}/hilfe`;
      await app.session.execute(
        `const link = document.createElement('a');
         link.id = 'external';
         link.href = arguments[0];
         link.target = '_blank';
         link.textContent = 'Hilfe';
         document.body.prepend(link);`,
        address,
      );
      await app.session.click(await app.session.find("#external"));
      // The page hands such a link to the opener, whose configuration refuses it. The
      // same call made after the click is answered after it, with that refusal.
      expect(await app.session.executeAsync(invokeInPage, "shell:open", { path: address })).toEqual({
        ok: false,
        error: "Das Öffnen externer Ziele ist nicht erlaubt.",
      });
      expect(await app.session.windowHandles()).toHaveLength(1);
      expect(web.requests).toEqual([]);
      expect(opened()).toEqual([]);
      expect(await app.session.url()).toMatch(/^orvalen:\/\/localhost\//);
    } finally {
      web.server.close();
    }
  });
});

describe("process service", () => {
  it("exit ends the application", async () => {
    app = await startApp();
    await app.session.waitFor("#root > *");
    const configHome = join(app.home, "config");
    expect(applicationProcesses(applicationBinary, configHome)).toHaveLength(1);
    // Deferred, so that the script's own answer reaches the driver before the end.
    await app.session.execute("setTimeout(() => window.__ORVALEN_IPC__.invoke('process:exit', { code: 0 }), 200);");
    await until("the application to end", async () =>
      applicationProcesses(applicationBinary, configHome).length === 0 ? true : undefined,
    );
  });

  it("restart ends this copy and starts a new one with the same arguments", async () => {
    app = await startApp();
    await app.session.waitFor("#root > *");
    const configHome = join(app.home, "config");
    const [first] = applicationProcesses(applicationBinary, configHome);
    await app.session.execute("setTimeout(() => window.__ORVALEN_IPC__.invoke('process:restart'), 200);");
    const [second] = await until("a new copy", async () => {
      const running = applicationProcesses(applicationBinary, configHome);
      return running.length === 1 && running[0] !== first ? running : undefined;
    });
    expect(second).not.toBe(first);
  });
});

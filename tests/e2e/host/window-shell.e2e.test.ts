// The real window under Xvfb: identity, the page served from the executable with its
// policy, and the command bridge with its permission checks.
import { spawnSync } from "node:child_process";
import { createServer, type Server } from "node:http";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  applicationBinary,
  isolatedEnvironment,
  recordingStandardError,
  removeHome,
  startApp,
  type RunningApp,
} from "../support/app";
import { until } from "../support/webdriver";

type Outcome = { ok: true; value: unknown } | { ok: false; error: unknown };

// Runs one bridge call in the page and reports how it settled.
const invokeInPage = `
  const [command, args, done] = arguments;
  window.__ORVALEN_IPC__.invoke(command, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error }));`;

describe("application window", () => {
  let app: RunningApp;
  let standardError: ReturnType<typeof recordingStandardError>;

  beforeAll(async () => {
    const { home } = isolatedEnvironment();
    standardError = recordingStandardError(home);
    app = await startApp({}, home, standardError.binary);
    await app.session.waitFor("#root > *");
  });

  afterAll(async () => {
    await app?.stop();
    if (app) await removeHome(app.home);
  });

  it("opens titled, at 1280 × 820 and centred, and cannot shrink below 940 × 640", async () => {
    await app.screenshot("window-shell-start");
    expect(await app.session.title()).toBe("Orvalen Studio");
    const rect = await app.session.windowRect();
    expect([rect.width, rect.height]).toEqual([1280, 820]);
    // Xvfb's screen is 1600 × 1000.
    expect([rect.x, rect.y]).toEqual([160, 90]);
    const shrunk = await app.session.setWindowRect({ width: 600, height: 400 });
    expect(shrunk.width).toBeGreaterThanOrEqual(940);
    expect(shrunk.height).toBeGreaterThanOrEqual(640);
    await app.session.setWindowRect({ width: 1280, height: 820 });
  });

  it("serves the page from the executable under its own origin", async () => {
    expect(await app.session.url()).toMatch(/^orvalen:\/\/localhost\//);
    const page = await app.session.execute<{ lang: string; description: string | null; scripts: string[] }>(`
      return {
        lang: document.documentElement.lang,
        description: document.querySelector('meta[name="description"]')?.content ?? null,
        scripts: [...document.querySelectorAll('script[src]')].map((s) => s.getAttribute('src')),
      };`);
    expect(page.lang).toBe("de");
    expect(page.description).toBe("Orvalen Studio — Wissen wird Status.");
    expect(page.scripts.length).toBeGreaterThan(0);
    for (const src of page.scripts) expect(src).toMatch(/^\/static\/.+\.js$/);
  });

  it("runs no inline script whose hash the policy does not list", async () => {
    // Settled by the policy's report of the refusal; an inline script runs as it is
    // inserted, so one that ran is known at once.
    const outcome = await app.session.executeAsync<{ ran: boolean; violation: string | null }>(`
      const done = arguments[arguments.length - 1];
      document.addEventListener('securitypolicyviolation', (e) =>
        done({ ran: window.__unlistedScriptRan === true, violation: e.violatedDirective }));
      const script = document.createElement('script');
      script.textContent = 'window.__unlistedScriptRan = true;';
      document.head.appendChild(script);
      if (window.__unlistedScriptRan === true) done({ ran: true, violation: null });`);
    expect(outcome.ran).toBe(false);
    expect(outcome.violation).toMatch(/^script-src/);
  });

  it("serves the not-found page with a fresh style nonce each time", async () => {
    const nonces: string[] = [];
    for (const path of ["/404", "/404/"]) {
      await app.session.navigate(`orvalen://localhost${path}`);
      const seen = await app.session.execute<{ heading: string; nonce: string; styled: string; light: boolean }>(`
        return {
          heading: document.querySelector('h1').textContent,
          nonce: document.querySelector('style').nonce,
          styled: getComputedStyle(document.body).backgroundColor,
          light: matchMedia('(prefers-color-scheme: light)').matches,
        };`);
      expect(seen.heading).toBe("Seite nicht gefunden");
      // The inline style applied, so its nonce was listed in style-src; its colour
      // follows the desktop's scheme.
      expect(seen.styled).toBe(seen.light ? "rgb(246, 248, 253)" : "rgb(11, 19, 32)");
      nonces.push(seen.nonce);
      // A style without the nonce is refused: only the policy lets the page's own
      // through, which an absent policy would not show.
      const refused = await app.session.executeAsync<{ applied: boolean; violation: string }>(`
        const done = arguments[arguments.length - 1];
        document.addEventListener('securitypolicyviolation', (e) =>
          done({ applied: getComputedStyle(document.body).outlineStyle === 'dotted', violation: e.violatedDirective }));
        const style = document.createElement('style');
        style.textContent = 'body { outline: 3px dotted red; }';
        document.head.appendChild(style);`);
      expect(refused).toEqual({ applied: false, violation: expect.stringMatching(/^style-src/) as unknown });
    }
    expect(nonces[0]).not.toBe(nonces[1]);
    await app.session.navigate("orvalen://localhost/");
    await app.session.waitFor("#root > *");
  });

  describe("command bridge", () => {
    const cases: { name: string; command: string; args: Record<string, unknown>; expected: Outcome }[] = [
      {
        name: "a granted command passes the table and is refused by the opener's own configuration",
        command: "shell:open",
        args: { path: "https://orvalen.de" },
        expected: { ok: false, error: "Das Öffnen externer Ziele ist nicht erlaubt." },
      },
      {
        name: "a window command outside the table is refused",
        command: "window:set_title",
        args: { title: "x" },
        expected: { ok: false, error: "Command window:set_title not allowed by ACL" },
      },
      {
        name: "an unknown host command is refused",
        command: "open_tunel",
        args: {},
        expected: { ok: false, error: "Command open_tunel not found" },
      },
    ];
    it.each(cases)("$name", async ({ command, args, expected }) => {
      expect(await app.session.executeAsync<Outcome>(invokeInPage, command, args)).toEqual(expected);
    });

    it("refuses a message nested 100,000 deep or larger than its limit, and answers the next one", async () => {
      // Sent as text past the bridge's own JSON.stringify, which could not build it.
      const refusals = await app.session.executeAsync<unknown[]>(`
        const done = arguments[0];
        const send = (message) => new Promise((resolve) => {
          const id = 1e9 + Math.random();
          const onReply = (event) => {
            const reply = JSON.parse(event.detail);
            if (reply.id !== id) return;
            window.removeEventListener("orvalen:bridge-reply", onReply);
            resolve(reply.answer !== undefined ? JSON.parse(reply.answer) : reply);
          };
          window.addEventListener("orvalen:bridge-reply", onReply);
          window.dispatchEvent(new CustomEvent("orvalen:bridge-request", { detail: JSON.stringify({ id, message }) }));
        });
        const deep = '{"cmd":"store:set","args":{"value":' + "[".repeat(100000) + "]".repeat(100000) + "}}";
        const large = '{"cmd":"store:set","args":{"value":"' + "x".repeat(17 * 1024 * 1024) + '"}}';
        Promise.all([send(deep), send(large)]).then(done);`);
      expect(refusals).toEqual([
        { ok: false, error: "Ungültige Nachricht an die Anwendung: mehr als 64 Ebenen tief verschachtelt" },
        { ok: false, error: "Die Nachricht an die Anwendung ist zu groß (mehr als 16 MiB)." },
      ]);
      expect(await app.session.executeAsync<Outcome>(invokeInPage, "open_tunel", {})).toEqual({
        ok: false,
        error: "Command open_tunel not found",
      });
    });

    it("answers granted store commands and writes the settings file", async () => {
      const load = await app.session.executeAsync<Outcome>(invokeInPage, "store:load", {
        path: "studio.json",
        options: { autoSave: true },
      });
      expect(load.ok).toBe(true);
      const rid = load.ok ? load.value : undefined;
      expect(typeof rid).toBe("number");
      const record = { email: "anna@example.com", mode: "local" };
      expect(await app.session.executeAsync(invokeInPage, "store:set", { rid, key: "connection", value: record })).toEqual({
        ok: true,
        value: null,
      });
      expect(await app.session.executeAsync(invokeInPage, "store:save", { rid })).toEqual({ ok: true, value: null });
      const file = join(app.env.XDG_CONFIG_HOME ?? "", "com.orvalen.studio", "studio.json");
      expect(readFileSync(file, "utf8")).toBe(
        '{\n  "connection": {\n    "email": "anna@example.com",\n    "mode": "local"\n  }\n}',
      );
    });
  });

  describe("a page from another origin", () => {
    let server: Server;
    let address = "";
    const requests: string[] = [];
    beforeAll(async () => {
      server = createServer((request, response) => {
        requests.push(request.url ?? "");
        response.setHeader("Content-Type", "text/html");
        response.end("<!doctype html><title>fremd</title><p>fremd</p>");
      });
      await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
      const port = (server.address() as { port: number }).port;
      address = `http://127.0.0.1:${port}/`;
    });
    afterAll(() => {
      server.close();
    });

    // Each case its own path (the host names a refused address once), and what refuses
    // it: the host's navigation policy, which says so on standard error; the page's
    // policy, which tells the page; or the view at once, for a window the page opens
    // unasked.
    const refusedByHost = async (target: string) =>
      standardError.written().includes(`Orvalen Studio: navigation refused: ${target}\n`);
    // (The page learns only the origin of a foreign address it was refused.)
    const refusedByPolicy = async (target: string) =>
      app.session.execute<boolean>(
        "return window.__refusedByPolicy.some((blocked) => blocked.startsWith(arguments[0]));",
        new URL(target).origin,
      );
    it.each<[string, string, string, (target: string, returned: unknown) => Promise<boolean>]>([
      ["a plain navigation", "navigation", "location.href = arguments[0];", refusedByHost],
      ["a form submission", "form", "const f = document.createElement('form'); f.method = 'post'; f.action = arguments[0]; document.body.append(f); f.submit();", refusedByHost],
      [
        "a frame",
        "frame",
        `window.__refusedByPolicy = [];
         document.addEventListener('securitypolicyviolation', (e) => window.__refusedByPolicy.push(e.blockedURI));
         const f = document.createElement('iframe'); f.src = arguments[0]; document.body.append(f);`,
        refusedByPolicy,
      ],
      ["a new window", "window", "return window.open(arguments[0]);", async (_target, returned) => returned === null],
    ])("is never loaded: %s", async (_, path, script, refused) => {
      const target = address + path;
      const returned = await app.session.execute<unknown>(script, target);
      await until("the refusal", async () => ((await refused(target, returned)) ? true : undefined));
      expect(await app.session.windowHandles()).toHaveLength(1);
      expect(requests).toEqual([]);
      expect(await app.session.url()).toMatch(/^orvalen:\/\/localhost\//);
      expect(await app.session.executeAsync<Outcome>(invokeInPage, "tunnel_alive", {})).toEqual({ ok: true, value: false });
    });
  });

  it("saves a download the page starts into the download folder, under a free name", async () => {
    const downloads = app.env.XDG_DOWNLOAD_DIR ?? "";
    const startDownload = `
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob(['# Wissen\\n'], { type: 'text/markdown' }));
      link.download = 'orvalen-wissen.md';
      document.body.appendChild(link);
      link.click();
      link.remove();`;
    for (const expected of ["orvalen-wissen.md", "orvalen-wissen (1).md"]) {
      await app.session.execute(startDownload);
      await until(expected, async () => (existsSync(join(downloads, expected)) ? true : undefined));
      expect(readFileSync(join(downloads, expected), "utf8")).toBe("# Wissen\n");
    }
    expect(readdirSync(downloads).sort()).toEqual(["orvalen-wissen (1).md", "orvalen-wissen.md"]);
  });
});

describe("without a display", () => {
  it("exits with status 101 and says why on standard error", () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const run = spawnSync(applicationBinary, [], { env, encoding: "utf8", timeout: 60_000 });
    expect(run.status).toBe(101);
    expect(run.stderr).toMatch(/^error while running Orvalen Studio: .+/m);
  });
});

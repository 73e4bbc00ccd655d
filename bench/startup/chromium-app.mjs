// The alternative engine: the same built page in Debian's Chromium as an app window
// (--app=, a window of its own without the browser's controls), served from loopback
// as a plain browser sees it. Outside the desktop host nothing is stored, so it shows
// the login view of a new user, as the host does with nothing stored.
import { spawn } from "node:child_process";
import { createReadStream, existsSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css" };

/** Serves out/; `scriptServed` resolves once the page's own script has been asked for. */
export async function servePage(folder) {
  const waiting = new Set();
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname));
    let file = join(folder, path);
    if (!file.startsWith(folder) || !existsSync(file) || statSync(file).isDirectory()) file = join(folder, "index.html");
    response.setHeader("Content-Type", types[extname(file)] ?? "application/octet-stream");
    createReadStream(file).pipe(response);
    if (extname(file) === ".js") for (const resolve of waiting) resolve();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    scriptServed: () => new Promise((resolve) => waiting.add(resolve)),
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

/** `onTheCpu`: draw without a GPU, as the host does where there is no render node. */
export function chromiumAppWindow(page, onTheCpu) {
  return {
    name: `Chromium app window, ${onTheCpu ? "cpu" : "gpu"}`,
    launch(env, home) {
      const loaded = page.scriptServed();
      const child = spawn(
        process.env.CHROMIUM ?? "/usr/bin/chromium",
        [
          `--app=${page.url}`,
          `--user-data-dir=${join(home, "chromium")}`,
          "--window-size=1280,820",
          "--no-first-run",
          "--no-default-browser-check",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--password-store=basic",
          // Root may run it only without its sandbox; the bench runs as any user.
          ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
          ...(onTheCpu ? ["--disable-gpu"] : []),
        ],
        { env, stdio: ["ignore", "ignore", "ignore"] },
      );
      return { child, loaded };
    },
  };
}

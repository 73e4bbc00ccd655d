// The Debian package on a clean, minimal Debian 12 (debootstrap's minbase, made once and
// kept in the build folder), installed with apt as a user would: into one fresh root
// without its recommendations, into another with them. The installed program is
// started in that root under this session's X server and driven by keyboard; what it
// shows is read off the window's picture. Needs root (CI runs as root), the Debian
// registry and the package built by `make package`.
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readlinkSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { artifactFolder, buildFolder, repositoryRoot } from "../support/app";
import { startBareSessionBus, type SessionBus } from "../support/bare-session-bus";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { applicationWindowId } from "../support/window-layout";
import { pictureOfWindow, pngOf } from "../support/window-picture";
import { windowText } from "../support/window-text";
import { until } from "../support/webdriver";

const support = join(repositoryRoot, "tests/e2e/support");
// apt's lists and downloaded packages, kept between runs beside the cached root.
const aptCache = join(buildFolder, "debian-apt-cache");
const packageFile = () => {
  const found = readdirSync(buildFolder).find((name) => /^orvalen-studio_.*_amd64\.deb$/.test(name));
  if (!found) throw new Error(`no package in ${buildFolder}: run make package`);
  return join(buildFolder, found);
};

const LOGIN = /Anmelden|Drag-&-Drop-Passwort|Spezialpasswort/;
const SIGNED_IN = /Willkommen, carla/;
const NOTICE = /Angemeldet nur bis zum Beenden/;
// The overview's status panel comes from the backend's diagnostics, which it serves
// only with the token: it shows that the signed-in program talks to the backend.
const WITH_TOKEN = /System-Status|Backend erreichbar/i;
const SECRET_SERVICES = ["gnome-keyring", "libkf5wallet-bin", "keepassxc"];

// Only root makes and enters the Debian roots. Elsewhere the suite is skipped, but not
// under CI (CI=true), where a skip would pass with the package never installed.
const asRoot = process.getuid?.() === 0;
if (!asRoot && process.env.CI === "true") {
  throw new Error("the clean-Debian package suite needs root, and under CI it must not be skipped");
}

const display = { DISPLAY: process.env.DISPLAY };

// One fresh Debian root, unpacked from the cached one.
class CleanRoot {
  private app: ChildProcess | undefined;

  constructor(
    readonly folder: string,
    readonly backend: DevBackend,
  ) {
    cpSync(packageFile(), join(folder, "tmp/orvalen-studio.deb"));
    const settings = join(folder, "root/.config/com.orvalen.studio");
    mkdirSync(settings, { recursive: true });
    writeFileSync(join(settings, "studio.json"), JSON.stringify({ connection: { mode: "local", localDirectPort: backend.port } }));
  }

  // As root inside the root, its output kept for the failure message.
  run(settings: string[], ...command: string[]): string {
    return execFileSync(join(support, "in-debian-root"), ["--apt-cache", aptCache, this.folder, ...settings, "--", ...command], {
      encoding: "utf8",
      stdio: ["ignore", "pipe", "pipe"],
      maxBuffer: 64 * 1024 * 1024,
    });
  }

  // apt as a user runs it on the package file, with the options given; packages that
  // can no longer be fetched leave the cache.
  install(...options: string[]) {
    this.run(["DEBIAN_FRONTEND=noninteractive"], "apt-get", "install", "-y", "-qq", ...options, "/tmp/orvalen-studio.deb");
    this.run([], "apt-get", "autoclean", "-qq");
  }

  installed(name: string): boolean {
    try {
      return this.run([], "dpkg-query", "-W", "-f=${db:Status-Status}", name) === "installed";
    } catch {
      return false;
    }
  }

  // Starts the installed program; `session` wraps it (a session bus of the root's own).
  async start(settings: string[], session: string[] = []) {
    const app = spawn(
      join(support, "in-debian-root"),
      [this.folder, `DISPLAY=${display.DISPLAY}`, "ORVALEN_REPORT_LOAD_FINISHED=1", "MESA_SHADER_CACHE_DISABLE=true", ...settings, "--", ...session, "/usr/bin/orvalen-studio"],
      // A process group of its own, so that stopping it reaches the whole session.
      { stdio: ["ignore", "pipe", "inherit"], detached: true },
    );
    this.app = app;
    let output = "";
    app.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
    await until("the page loaded", async () => (output.includes("load-finished") ? true : undefined), 120);
  }

  // Ends the program's session, and whatever else still runs in the root (a keyring
  // daemon that left the group), before the next start or the root's removal.
  async stop() {
    if (this.app?.pid !== undefined && this.app.exitCode === null) {
      try {
        process.kill(-this.app.pid, "SIGTERM");
      } catch {
        // already gone
      }
    }
    this.app = undefined;
    for (const pid of this.processes()) process.kill(pid, "SIGTERM");
    await until("no process left in the root", async () => (this.processes().length === 0 ? true : undefined));
  }

  private processes(): number[] {
    return readdirSync("/proc")
      .filter((entry) => /^\d+$/.test(entry))
      .filter((entry) => {
        try {
          return readlinkSync(`/proc/${entry}/root`) === this.folder;
        } catch {
          return false;
        }
      })
      .map(Number);
  }
}

// Waits until the window shows text that matches `shown` and gives that text; else
// fails with the last text read, the window's picture kept among the artifacts.
async function windowShows(what: string, shown: RegExp): Promise<string> {
  let last = "";
  try {
    return await until(what, async () => {
      last = await windowText(display);
      return shown.test(last) ? last : undefined;
    }, 90);
  } catch (error) {
    mkdirSync(artifactFolder, { recursive: true });
    writeFileSync(join(artifactFolder, "clean-debian-failed.png"), pngOf(await pictureOfWindow(display)));
    throw new Error(`${String(error)}; the window read: ${last}`);
  }
}

// Tab to the e-mail field (after the mode and its port), type, Tab to the password, type, Enter.
function signIn(token: string) {
  const window = applicationWindowId(display);
  const xdotool = (...args: string[]) => execFileSync("xdotool", args, { env: { ...process.env, ...display } });
  xdotool("windowfocus", "--sync", window);
  xdotool("key", "--window", window, "Tab", "Tab", "Tab");
  xdotool("type", "--window", window, "--delay", "20", "carla@example.com");
  xdotool("key", "--window", window, "Tab");
  xdotool("type", "--window", window, "--delay", "20", token);
  xdotool("key", "--window", window, "Return");
}

describe.runIf(asRoot)("the package on a clean Debian 12", () => {
  let work: string | undefined;
  let backend: DevBackend;
  // A fresh root for each case, so that what one installation brought cannot help the other.
  let withoutRecommends: CleanRoot;
  let withRecommends: CleanRoot;

  beforeAll(async () => {
    work = mkdtempSync(join(buildFolder, "clean-debian."));
    backend = await startDevBackend("sauberes-debian");
    const freshRoot = (name: string) => {
      const folder = join(work!, name);
      execFileSync(join(support, "debian-root"), [folder], { stdio: ["ignore", "inherit", "inherit"], timeout: 1_500_000 });
      return new CleanRoot(folder, backend);
    };
    withoutRecommends = freshRoot("without-recommends");
    withRecommends = freshRoot("with-recommends");
    // The lists land in the shared apt cache, so one update serves both roots. Plain
    // `apt-get update` ends well when a source could not be fetched.
    try {
      withoutRecommends.run([], "apt-get", "update", "-qq", "--error-on=any");
    } catch (error) {
      const stderr = String((error as { stderr?: string }).stderr ?? error);
      const cause = stderr.split("\n").filter((line) => line.startsWith("E:")).join("; ") || stderr;
      throw new Error(`the Debian registry cannot be reached from the clean root: ${cause}`);
    }
  }, 1_800_000);

  afterAll(async () => {
    await withoutRecommends?.stop();
    await withRecommends?.stop();
    await backend?.stop();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it("without its recommendations: the login view, a sign-in for the run, the notice, and the login view at the next start", async () => {
    const root = withoutRecommends;
    root.install("--no-install-recommends");
    expect(root.installed("orvalen-studio")).toBe(true);
    for (const service of SECRET_SERVICES) expect(root.installed(service), service).toBe(false);

    // A session bus, as a desktop without a keyring has one, reached through the root's /tmp.
    let bus: SessionBus | undefined;
    try {
      bus = await startBareSessionBus(join(root.folder, "tmp"));
      const address = bus.address.replace(`path=${root.folder}`, "path=");
      await root.start([`DBUS_SESSION_BUS_ADDRESS=${address}`]);
      await windowShows("the login view", LOGIN);
      signIn(backend.token);
      await windowShows("the overview", SIGNED_IN);
      await windowShows("the notice that the token is kept for this run only", NOTICE);
      await windowShows("the overview's content that needs the token", WITH_TOKEN);
      await root.stop();

      await root.start([`DBUS_SESSION_BUS_ADDRESS=${address}`]);
      await windowShows("the login view at the next start", LOGIN);
    } finally {
      await root.stop();
      await bus?.stop();
    }
  }, 1_200_000);

  it("with its recommendations: gnome-keyring keeps the token across a restart", async () => {
    const root = withRecommends;
    root.install();
    expect(root.installed("orvalen-studio")).toBe(true);
    // apt picks the first alternative when none is installed.
    expect(root.installed("gnome-keyring")).toBe(true);

    // The root's own session bus, whose service files are what the packages brought.
    // D-Bus activation alone starts gnome-keyring, but its first store would then ask
    // for a new keyring password through its prompter window, and reading a locked one
    // back for the unlock password; and `--unlock` cannot hand the password to a
    // daemon that the bus started. So the session starts it unlocked with the
    // session's password, as a desktop login does through PAM.
    mkdirSync(join(root.folder, "tmp/run"), { recursive: true, mode: 0o700 });
    const session = [
      "dbus-run-session",
      "--",
      "sh",
      "-c",
      'printf session-password | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null && exec "$0"',
    ];
    await root.start(["XDG_RUNTIME_DIR=/tmp/run"], session);
    await windowShows("the login view", LOGIN);
    signIn(backend.token);
    await windowShows("the overview", SIGNED_IN);
    // By the time the backend's answer is drawn, the notice would have been too.
    const overview = await windowShows("the overview's content that needs the token", WITH_TOKEN);
    expect(overview).not.toMatch(NOTICE);
    await root.stop();

    await root.start(["XDG_RUNTIME_DIR=/tmp/run"], session);
    await windowShows("the overview at the next start, without signing in", SIGNED_IN);
    const again = await windowShows("the overview's content with the kept token", WITH_TOKEN);
    expect(again).not.toMatch(NOTICE);
    await root.stop();
  }, 1_200_000);
});

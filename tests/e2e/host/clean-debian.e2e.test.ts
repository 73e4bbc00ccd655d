// The Debian package on a clean, minimal Debian 12 (debootstrap's minbase, made once and
// kept in the build folder), installed with apt as a user would: first without its
// recommendations, then with them. The installed program is started in that root
// under this session's X server and driven by keyboard; what it shows is read off the
// window's picture. Needs root (CI runs as root), the Debian registry and the package
// built by `make package`.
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
const packageFile = () => {
  const found = readdirSync(buildFolder).find((name) => /^orvalen-studio_.*_amd64\.deb$/.test(name));
  if (!found) throw new Error(`no package in ${buildFolder}: run make package`);
  return join(buildFolder, found);
};

const LOGIN = /Anmelden|Drag-&-Drop-Passwort|Spezialpasswort/;
const SIGNED_IN = /Willkommen, carla/;
const NOTICE = /Angemeldet nur bis zum Beenden/;

describe.runIf(process.getuid?.() === 0)("the package on a clean Debian 12", () => {
  let root: string;
  let backend: DevBackend;
  let app: ChildProcess | undefined;
  const display = { DISPLAY: process.env.DISPLAY };

  // As root inside the Debian root, its output kept for the failure message.
  const inRoot = (settings: string[], ...command: string[]) =>
    execFileSync(join(support, "in-debian-root"), [root, ...settings, "--", ...command], {
      encoding: "utf8",
      stdio: ["ignore", "pipe", "pipe"],
      maxBuffer: 64 * 1024 * 1024,
    });
  const installed = (name: string) => {
    try {
      return inRoot([], "dpkg-query", "-W", "-f=${db:Status-Status}", name) === "installed";
    } catch {
      return false;
    }
  };

  beforeAll(async () => {
    root = mkdtempSync(join(buildFolder, "clean-debian."));
    execFileSync(join(support, "debian-root"), [join(root, "fs")], { stdio: ["ignore", "inherit", "inherit"], timeout: 1_500_000 });
    root = join(root, "fs");
    cpSync(packageFile(), join(root, "tmp/orvalen-studio.deb"));
    backend = await startDevBackend("sauberes-debian");
    const settings = join(root, "root/.config/com.orvalen.studio");
    mkdirSync(settings, { recursive: true });
    writeFileSync(join(settings, "studio.json"), JSON.stringify({ connection: { mode: "local", localDirectPort: backend.port } }));
    try {
      inRoot([], "apt-get", "update", "-qq");
    } catch (error) {
      throw new Error(`the Debian registry cannot be reached from the clean root: ${(error as { stderr?: string }).stderr ?? error}`);
    }
  }, 1_800_000);

  afterAll(async () => {
    await stopApp();
    await backend?.stop();
    if (root) rmSync(join(root, ".."), { recursive: true, force: true });
  });

  // Starts the installed program; `session` wraps it (a session bus of the root's own).
  async function startApp(settings: string[], session: string[] = []) {
    app = spawn(
      join(support, "in-debian-root"),
      [root, `DISPLAY=${display.DISPLAY}`, "ORVALEN_REPORT_LOAD_FINISHED=1", "MESA_SHADER_CACHE_DISABLE=true", ...settings, "--", ...session, "/usr/bin/orvalen-studio"],
      // A process group of its own, so that stopping it reaches the whole session.
      { stdio: ["ignore", "pipe", "inherit"], detached: true },
    );
    let output = "";
    app.stdout!.on("data", (chunk: Buffer) => (output += chunk.toString()));
    await until("the page loaded", async () => (output.includes("load-finished") ? true : undefined), 120);
  }

  // Ends the program's session, and whatever else still runs in the root (a keyring
  // daemon that left the group), before the next start or the root's removal.
  async function stopApp() {
    if (app?.pid !== undefined && app.exitCode === null) {
      try {
        process.kill(-app.pid, "SIGTERM");
      } catch {
        // already gone
      }
    }
    app = undefined;
    if (!root) return;
    for (const pid of processesInRoot()) process.kill(pid, "SIGTERM");
    await until("no process left in the root", async () => (processesInRoot().length === 0 ? true : undefined));
  }

  function processesInRoot(): number[] {
    return readdirSync("/proc")
      .filter((entry) => /^\d+$/.test(entry))
      .filter((entry) => {
        try {
          return readlinkSync(`/proc/${entry}/root`) === root;
        } catch {
          return false;
        }
      })
      .map(Number);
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

  // Tab to the e-mail field (after the mode), type, Tab to the password, type, Enter.
  function signIn() {
    const window = applicationWindowId(display);
    const xdotool = (...args: string[]) => execFileSync("xdotool", args, { env: { ...process.env, ...display } });
    xdotool("windowfocus", "--sync", window);
    xdotool("key", "--window", window, "Tab", "Tab");
    xdotool("type", "--window", window, "--delay", "20", "carla@example.com");
    xdotool("key", "--window", window, "Tab");
    xdotool("type", "--window", window, "--delay", "20", backend.token);
    xdotool("key", "--window", window, "Return");
  }

  it("without its recommendations: the login view, a sign-in for the run, the notice, and the login view at the next start", async () => {
    inRoot(["DEBIAN_FRONTEND=noninteractive"], "apt-get", "install", "-y", "-qq", "--no-install-recommends", "/tmp/orvalen-studio.deb");
    expect(installed("orvalen-studio")).toBe(true);
    expect(installed("gnome-keyring")).toBe(false);

    // A session bus, as a desktop without a keyring has one, reached through the root's /tmp.
    let bus: SessionBus | undefined;
    try {
      bus = await startBareSessionBus(join(root, "tmp"));
      const address = bus.address.replace(`path=${root}`, "path=");
      await startApp([`DBUS_SESSION_BUS_ADDRESS=${address}`]);
      await windowShows("the login view", LOGIN);
      signIn();
      const overview = await windowShows("the overview", SIGNED_IN);
      expect(overview).toMatch(NOTICE);
      await stopApp();

      await startApp([`DBUS_SESSION_BUS_ADDRESS=${address}`]);
      await windowShows("the login view at the next start", LOGIN);
    } finally {
      await stopApp();
      await bus?.stop();
    }
  }, 1_200_000);

  it("with its recommendations: gnome-keyring keeps the token across a restart", async () => {
    const recommends = execFileSync("dpkg-deb", ["-f", packageFile(), "Recommends"], { encoding: "utf8" }).trim();
    expect(recommends).toMatch(/^gnome-keyring\b/);
    // What apt adds for the installed package's recommendations (the first of each
    // alternative, as apt chooses).
    const first = recommends.split(",").map((entry) => entry.split("|")[0].trim().split(" ")[0]);
    inRoot(["DEBIAN_FRONTEND=noninteractive"], "apt-get", "install", "-y", "-qq", ...first);
    expect(installed("gnome-keyring")).toBe(true);

    // The root's own session bus, which starts gnome-keyring's Secret Service when it is
    // first asked; the login keyring is made and unlocked with the session's password,
    // as a desktop login does.
    mkdirSync(join(root, "tmp/run"), { recursive: true, mode: 0o700 });
    const session = [
      "dbus-run-session",
      "--",
      "sh",
      "-c",
      'printf session-password | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null && exec "$0"',
    ];
    await startApp(["XDG_RUNTIME_DIR=/tmp/run"], session);
    await windowShows("the login view", LOGIN);
    signIn();
    const overview = await windowShows("the overview", SIGNED_IN);
    expect(overview).not.toMatch(NOTICE);
    await stopApp();

    await startApp(["XDG_RUNTIME_DIR=/tmp/run"], session);
    await windowShows("the overview at the next start, without signing in", SIGNED_IN);
    await stopApp();
  }, 1_200_000);
});

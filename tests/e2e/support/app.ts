// Starts the real application for a suite: its own settings, data and download
// folders, the window driven through WebKitWebDriver.
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { applicationBinary, artifactFolder } from "./build-folder";
import { endProcessesOfHome } from "./processes";
import { WebDriver, WebDriverSession } from "./webdriver";
import { pictureOfWindow, pngOf } from "./window-picture";

export { applicationBinary, artifactFolder, buildFolder, repositoryRoot } from "./build-folder";

export interface RunningApp {
  session: WebDriverSession;
  home: string;
  env: NodeJS.ProcessEnv;
  screenshot(name: string): Promise<void>;
  stop(): Promise<void>;
}

// Ends whatever still runs with the suite's folders (web processes may go on writing
// caches for a moment after the window ended), then removes them.
export async function removeHome(home: string): Promise<void> {
  await endProcessesOfHome(join(home, "config"));
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}

export function isolatedEnvironment(extra: NodeJS.ProcessEnv = {}): { home: string; env: NodeJS.ProcessEnv } {
  const home = mkdtempSync(join(tmpdir(), "orvalen-e2e-"));
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_DOWNLOAD_DIR: join(home, "Downloads"),
    MESA_SHADER_CACHE_DISABLE: "true",
    ...extra,
  };
  return { home, env };
}

// `binary`: the program WebKitWebDriver launches, the test variant unless a suite
// wraps it (to learn its exit status, for example).
export async function startApp(
  extra: NodeJS.ProcessEnv = {},
  reuseHome?: string,
  binary = applicationBinary,
): Promise<RunningApp> {
  const isolated = isolatedEnvironment(extra);
  const home = reuseHome ?? isolated.home;
  const env = reuseHome
    ? { ...isolated.env, XDG_CONFIG_HOME: join(home, "config"), XDG_DATA_HOME: join(home, "data"),
        XDG_CACHE_HOME: join(home, "cache"), XDG_DOWNLOAD_DIR: join(home, "Downloads") }
    : isolated.env;
  if (reuseHome) rmSync(isolated.home, { recursive: true, force: true });
  const driver = await WebDriver.start(env);
  let session: WebDriverSession;
  try {
    session = await driver.newSession(binary);
  } catch (error) {
    driver.stop();
    throw error;
  }
  mkdirSync(artifactFolder, { recursive: true });
  return {
    session,
    home,
    env,
    async screenshot(name: string) {
      writeFileSync(join(artifactFolder, `${name}.png`), pngOf(await pictureOfWindow(env)));
    },
    async stop() {
      await session.close();
      driver.stop();
    },
  };
}

// Writes the settings file of a suite's home as an earlier run would have left it;
// returns its path.
export function writeSettingsFile(home: string, record: unknown): string {
  const folder = join(home, "config", "com.orvalen.studio");
  mkdirSync(folder, { recursive: true });
  const file = join(folder, "studio.json");
  writeFileSync(file, JSON.stringify(record));
  return file;
}

// The application as WebKitWebDriver launches it, its standard error written to a file
// of the suite's home (the driver keeps it to itself): `binary` goes to startApp,
// `written()` reads what the host said so far, such as its "navigation refused" lines.
export function recordingStandardError(home: string): { binary: string; written(): string } {
  const file = join(home, "standard-error");
  const binary = join(home, "orvalen-studio-recorded");
  writeFileSync(binary, `#!/bin/sh\nexec "${applicationBinary}" "$@" 2>>"${file}"\n`);
  chmodSync(binary, 0o755);
  return { binary, written: () => (existsSync(file) ? readFileSync(file, "utf8") : "") };
}

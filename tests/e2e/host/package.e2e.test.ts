// The Debian package: installed with dpkg, it brings the program, its desktop entry,
// the icons, the manual page, the AppStream metadata and the copyright and changelog,
// declares the runtime libraries, and the installed program opens its window. Needs
// root (CI runs as root) and the package built by `make package`. scripts/check-package
// checks the same package against lintian and the freedesktop validators.
import { execFileSync, spawn } from "node:child_process";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { buildFolder, isolatedEnvironment, removeHome } from "../support/app";
import { until } from "../support/webdriver";

const packageFile = () => {
  const found = readdirSync(buildFolder).find((name) => /^orvalen-studio_.*_amd64\.deb$/.test(name));
  if (!found) throw new Error(`no package in ${buildFolder}: run make package`);
  return join(buildFolder, found);
};
const dpkg = (...args: string[]) => execFileSync("dpkg", args, { encoding: "utf8" });
const installedBefore = () => {
  try {
    return dpkg("-s", "orvalen-studio").includes("Status: install ok installed");
  } catch {
    return false;
  }
};

// Only root installs the package. Elsewhere the suite is skipped, but not under CI
// (CI=true), where a skip would pass with the package never installed.
const asRoot = process.getuid?.() === 0;
if (!asRoot && process.env.CI === "true") {
  throw new Error("the package suite needs root, and under CI it must not be skipped");
}

describe.runIf(asRoot)("the Debian package", () => {
  const wasInstalled = installedBefore();
  const { home, env } = isolatedEnvironment({ ORVALEN_REPORT_LOAD_FINISHED: "1" });

  afterAll(async () => {
    if (!wasInstalled) dpkg("-r", "orvalen-studio");
    await removeHome(home);
  });

  it("declares its runtime libraries", () => {
    const depends = dpkg("-f", packageFile(), "Depends");
    for (const library of ["libwebkit2gtk-4.1-0", "libgtk-3-0", "libsecret-1-0", "libcurl4", "libsodium23", "libbrotli1", "libzip4"]) {
      expect(depends).toContain(library);
    }
  });

  it("installs the program, its desktop entry, icons and documents, and the program opens its window", async () => {
    dpkg("-i", packageFile());
    const files = dpkg("-L", "orvalen-studio").split("\n");
    expect(files).toEqual(
      expect.arrayContaining([
        "/usr/bin/orvalen-studio",
        "/usr/share/applications/com.orvalen.studio.desktop",
        ...[16, 24, 32, 48, 64, 128, 256].map((size) => `/usr/share/icons/hicolor/${size}x${size}/apps/com.orvalen.studio.png`),
        "/usr/share/metainfo/com.orvalen.studio.metainfo.xml",
        "/usr/share/man/man1/orvalen-studio.1.gz",
        "/usr/share/doc/orvalen-studio/copyright",
        "/usr/share/doc/orvalen-studio/changelog.gz",
      ]),
    );
    execFileSync("desktop-file-validate", ["/usr/share/applications/com.orvalen.studio.desktop"]);
    // `man orvalen-studio` finds the installed page, and it is the German one.
    expect(execFileSync("man", ["-w", "orvalen-studio"], { encoding: "utf8" }).trim()).toBe("/usr/share/man/man1/orvalen-studio.1.gz");
    const page = execFileSync("man", ["-P", "cat", "orvalen-studio"], { encoding: "utf8", env: { ...process.env, LC_ALL: "C.UTF-8", MANWIDTH: "80" } });
    expect(page).toMatch(/^BEZEICHNUNG$/m);
    expect(page).toContain("studio.json");

    const program = spawn("/usr/bin/orvalen-studio", [], { env, stdio: ["ignore", "pipe", "inherit"] });
    try {
      let output = "";
      program.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
      await until("the page loaded", async () => (output.includes("load-finished") ? true : undefined));
      const windows = execFileSync("xdotool", ["search", "--sync", "--onlyvisible", "--name", "^Orvalen Studio$"], {
        env,
        encoding: "utf8",
        timeout: 30_000,
      });
      expect(windows.trim()).not.toBe("");
    } finally {
      program.kill("SIGTERM");
    }
  });
});

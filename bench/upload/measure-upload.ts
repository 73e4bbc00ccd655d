// Upload of a 2 GB sparse file dropped into the real window, to a loopback server
// that discards the body: the peak resident memory of the host, web and network
// processes during the upload against the same processes' peak with the idle page.
// The file must be streamed from disk, so the growth must not follow the file's size;
// the host never touches its content at all.
import { spawn } from "node:child_process";
import { closeSync, mkdirSync, openSync, readFileSync, readdirSync, writeFileSync, ftruncateSync } from "node:fs";
import { join } from "node:path";
import { it } from "vitest";
import { applicationBinary, isolatedEnvironment, removeHome } from "../../tests/e2e/support/app";
import { dropIntoIngestView, measureIngestLayout } from "../../tests/e2e/support/window-layout";
import { storeToken } from "../../tests/e2e/support/stored-token";
import { until } from "../../tests/e2e/support/webdriver";
import { budgetLine } from "../budget-line.mjs";
import { startDiscardServer } from "./discard-server";

const FILE_BYTES = Number(process.env.UPLOAD_BYTES ?? 2 * 1024 ** 3);
const MiB = 1024 * 1024;
// What the drop and the upload may cost the host process above its idle peak.
const HOST_GROWTH_MIB = 16;

function descendants(pid: number): number[] {
  const all: number[] = [];
  const pending = [pid];
  while (pending.length > 0) {
    const parent = pending.pop()!;
    for (const entry of readdirSync("/proc")) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
        if (Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === parent) {
          all.push(Number(entry));
          pending.push(Number(entry));
        }
      } catch {
        // Ended meanwhile.
      }
    }
  }
  return all;
}

// Peak and current resident memory (KiB) of a process.
function memoryOfProcess(pid: number): { peakKiB: number; nowKiB: number } {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  return {
    peakKiB: Number(/VmHWM:\s+(\d+)/.exec(status)?.[1]),
    nowKiB: Number(/VmRSS:\s+(\d+)/.exec(status)?.[1]),
  };
}

// The same of the child process named `name`.
function memoryOf(root: number, name: string): { peakKiB: number; nowKiB: number } {
  for (const pid of descendants(root)) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, "utf8");
      if (/^Name:\s+(\S+)/m.exec(status)?.[1] !== name.slice(0, 15)) continue;
      return memoryOfProcess(pid);
    } catch {
      // Ended meanwhile.
    }
  }
  throw new Error(`no ${name} below ${root}`);
}

it("uploads a 2 GB file without holding it in memory", async () => {
  const server = await startDiscardServer();
  const { home, env } = isolatedEnvironment();
  const folder = join(env.XDG_CONFIG_HOME!, "com.orvalen.studio");
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "studio.json"), JSON.stringify({ connection: { mode: "local", email: "bench@example.com", localDirectPort: server.port } }));
  storeToken("bench", env);
  const file = join(home, "gross.mp4");
  const descriptor = openSync(file, "w");
  ftruncateSync(descriptor, FILE_BYTES); // sparse: no disk space, reads give zeros
  closeSync(descriptor);

  const layout = await measureIngestLayout();
  const app = spawn(applicationBinary, [], { env, stdio: "ignore" });
  try {
    // Signed in with the stored token, the overview asks the backend for its state.
    await until("the overview's first call", async () => (server.requests() > 0 ? true : undefined));
    await new Promise((resolve) => setTimeout(resolve, 3000)); // let the idle page settle
    const idle = {
      host: memoryOfProcess(app.pid!),
      web: memoryOf(app.pid!, "WebKitWebProcess"),
      network: memoryOf(app.pid!, "WebKitNetworkProcess"),
    };

    const started = Date.now();
    await dropIntoIngestView(env, layout, [file]);
    await until("the whole upload", async () => (server.received() >= FILE_BYTES ? true : undefined), 540);
    const seconds = (Date.now() - started) / 1000;
    const after = {
      host: memoryOfProcess(app.pid!),
      web: memoryOf(app.pid!, "WebKitWebProcess"),
      network: memoryOf(app.pid!, "WebKitNetworkProcess"),
    };

    const row = (what: string, before: { peakKiB: number }, peak: { peakKiB: number }) => {
      const growth = (peak.peakKiB - before.peakKiB) / 1024;
      return `${what.padEnd(16)} idle peak ${(before.peakKiB / 1024).toFixed(0).padStart(5)} MiB   upload peak ${(peak.peakKiB / 1024).toFixed(0).padStart(5)} MiB   growth ${growth.toFixed(0).padStart(5)} MiB = ${((growth * MiB) / FILE_BYTES * 100).toFixed(2)} % of the file   ratio ${(peak.peakKiB / before.peakKiB).toFixed(2)}×`;
    };
    console.log(
      [
        `${(FILE_BYTES / 1024 ** 3).toFixed(2)} GiB sparse file uploaded in ${seconds.toFixed(1)} s (${(FILE_BYTES / MiB / seconds).toFixed(0)} MiB/s); budget: no growth proportional to the file`,
        row("host process", idle.host, after.host),
        row("web process", idle.web, after.web),
        row("network process", idle.network, after.network),
      ].join("\n"),
    );
    // The host never holds the file's content: what the drop itself costs it, whatever
    // the file's size (a buffer of the drafts file's largest size once cost 64 MiB here).
    budgetLine(
      "2 GB upload, host process growth",
      (after.host.peakKiB - idle.host.peakKiB) / 1024,
      HOST_GROWTH_MIB,
      "MiB",
      `one upload: peak ${(idle.host.peakKiB / 1024).toFixed(0)} → ${(after.host.peakKiB / 1024).toFixed(0)} MiB`,
    );
    // Growth as a share of the file; holding the file would show as 100 %.
    for (const [what, before, peak] of [["web", idle.web, after.web], ["network", idle.network, after.network]] as const) {
      budgetLine(
        `2 GB upload, ${what} process growth`,
        ((peak.peakKiB - before.peakKiB) * 1024 * 100) / FILE_BYTES,
        5,
        "% of file",
        `one upload: peak ${(before.peakKiB / 1024).toFixed(0)} → ${(peak.peakKiB / 1024).toFixed(0)} MiB (a fault would be near 100 %)`,
      );
    }
  } finally {
    app.kill("SIGTERM");
    await removeHome(home);
    await server.close();
  }
});

// Finds the application's processes by the private settings folder of a suite.
import { readFileSync, readdirSync, readlinkSync } from "node:fs";

export function applicationProcesses(binary: string, configHome: string): number[] {
  const found: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== binary) continue;
      const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      const state = /^State:\s+(\S)/m.exec(readFileSync(`/proc/${entry}/status`, "utf8"))?.[1];
      if (state !== "Z" && environment.includes(`XDG_CONFIG_HOME=${configHome}`)) found.push(Number(entry));
    } catch {
      // Gone meanwhile, or not ours to read.
    }
  }
  return found;
}

// Every process (the host, its web and network processes, WebKitWebDriver) that was
// started with the given settings folder in its environment.
export function processesOfHome(configHome: string): number[] {
  const found: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    try {
      const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (environment.includes(`XDG_CONFIG_HOME=${configHome}`)) found.push(Number(entry));
    } catch {
      // Gone meanwhile, or not ours to read.
    }
  }
  return found;
}

// Ends them all and waits until they are gone, so their folders can be removed.
export async function endProcessesOfHome(configHome: string): Promise<void> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const left = processesOfHome(configHome);
    if (left.length === 0 || Date.now() > deadline) return;
    for (const pid of left) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // Already gone.
      }
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The names of a process's threads, as the kernel keeps them (the last 15 characters
// a program gave).
export function threadNames(pid: number): string[] {
  return readdirSync(`/proc/${pid}/task`).map((task) => {
    try {
      return readFileSync(`/proc/${pid}/task/${task}/comm`, "utf8").trim();
    } catch {
      return "";
    }
  });
}

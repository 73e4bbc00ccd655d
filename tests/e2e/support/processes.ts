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

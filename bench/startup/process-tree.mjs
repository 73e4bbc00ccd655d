// The proportional memory (PSS, so that pages shared between processes count once) of
// a process and everything it started.
import { readFileSync, readdirSync } from "node:fs";

function processes() {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      const commandLine = readFileSync(`/proc/${entry}/cmdline`, "utf8");
      found.push({ pid: Number(entry), parent, commandLine });
    } catch {
      // The process ended meanwhile.
    }
  }
  return found;
}

function pssKiB(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    return Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

/**
 * The PSS of `pid` and its descendants, and of the processes whose command line names
 * `marker` (helpers that detached themselves from the tree, such as a crash handler).
 */
export function treePssKiB(pid, marker) {
  const all = processes();
  const counted = new Set();
  const pending = [pid];
  while (pending.length > 0) {
    const current = pending.pop();
    if (counted.has(current)) continue;
    counted.add(current);
    for (const child of all) if (child.parent === current) pending.push(child.pid);
  }
  if (marker) for (const process of all) if (process.commandLine.includes(marker)) counted.add(process.pid);
  let total = 0;
  for (const counting of counted) total += pssKiB(counting);
  return total;
}

/** The processes whose command line names `marker`. */
export function processesNaming(marker) {
  return processes()
    .filter((process) => process.commandLine.includes(marker))
    .map((process) => process.pid);
}

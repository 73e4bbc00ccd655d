// Start-up of the host against the minimal window: time from exec to the page's
// load-finished, and the proportional memory (PSS, so pages shared between the
// host, web and network processes count once) of the whole process tree once
// loaded. The two programs run alternately; medians with quartiles and ratios.
//   node bench/startup.mjs HOST_BINARY MINIMAL_BINARY [RUNS]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { budgetLine } from "./budget-line.mjs";

const [hostBinary, minimalBinary, runsText = "9"] = process.argv.slice(2);
const runs = Number(runsText);

function childrenOf(pid) {
  const children = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parent === pid) children.push(Number(entry));
    } catch {
      // The process ended meanwhile.
    }
  }
  return children;
}

function treePssKiB(pid) {
  let total = 0;
  const pending = [pid];
  while (pending.length > 0) {
    const current = pending.pop();
    try {
      const rollup = readFileSync(`/proc/${current}/smaps_rollup`, "utf8");
      total += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch {
      continue;
    }
    pending.push(...childrenOf(current));
  }
  return total;
}

function measureOnce(binary) {
  return new Promise((resolve, reject) => {
    const home = mkdtempSync(join(tmpdir(), "orvalen-bench-"));
    const env = {
      ...process.env,
      ORVALEN_REPORT_LOAD_FINISHED: "1",
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
      MESA_SHADER_CACHE_DISABLE: "true",
    };
    const started = process.hrtime.bigint();
    const child = spawn(binary, [], { env, stdio: ["ignore", "pipe", "ignore"] });
    let settled = false;
    const finish = (error, value) => {
      if (settled) return;
      settled = true;
      child.kill("SIGKILL");
      // The web processes end a moment after the host; their folder goes after them.
      setTimeout(() => rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }), 1000);
      if (error) reject(error);
      else resolve(value);
    };
    child.stdout.on("data", (chunk) => {
      if (!chunk.toString().includes("load-finished")) return;
      const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
      // Let the web process settle after the load before reading memory.
      setTimeout(() => finish(null, { milliseconds, pssMiB: treePssKiB(child.pid) / 1024 }), 1500);
    });
    child.on("exit", (code) => finish(new Error(`${binary} exited with ${code} before loading`)));
    setTimeout(() => finish(new Error(`${binary} did not load within 60 s`)), 60_000);
  });
}

// The value below which the fraction `p` of the sorted values lies.
const quantile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const spread = (values, unit) =>
  `${quantile(values, 0.5).toFixed(0)} ${unit} (quartiles ${quantile(values, 0.25).toFixed(0)}–${quantile(values, 0.75).toFixed(0)})`;

// One run of each first warms the disk cache; then the two take turns, so that a
// change in the machine's load falls on both alike.
await measureOnce(minimalBinary);
await measureOnce(hostBinary);
const minimal = [];
const host = [];
for (let i = 0; i < runs; i += 1) {
  minimal.push(await measureOnce(minimalBinary));
  host.push(await measureOnce(hostBinary));
}
const times = (samples) => samples.map((s) => s.milliseconds);
const memory = (samples) => samples.map((s) => s.pssMiB);
const startRatio = quantile(times(host), 0.5) / quantile(times(minimal), 0.5);
const memoryRatio = quantile(memory(host), 0.5) / quantile(memory(minimal), 0.5);
const row = (name, value) => console.log(`${name.padEnd(40)} ${value}`);
row(`runs of each, alternated`, String(runs));
row("exec to load-finished, minimal", spread(times(minimal), "ms"));
row("exec to load-finished, host", spread(times(host), "ms"));
row("start-up ratio of medians (budget 1.15)", startRatio.toFixed(2));
row("PSS after load, minimal", spread(memory(minimal), "MiB"));
row("PSS after load, host", spread(memory(host), "MiB"));
row("memory ratio of medians (budget 1.1)", memoryRatio.toFixed(2));
budgetLine("host start (to load-finished) vs minimal window", startRatio, 1.15, "×");
budgetLine("memory (PSS) after start vs minimal window", memoryRatio, 1.1, "×");

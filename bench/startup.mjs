// Start-up of the host against the minimal window: time from exec to the page's
// load-finished, and the resident memory of the whole process tree (host, web and
// network processes) once loaded. Medians over several runs, printed with ratios.
//   node bench/startup.mjs HOST_BINARY MINIMAL_BINARY [RUNS]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { budgetLine } from "./budget-line.mjs";

const [hostBinary, minimalBinary, runsText = "7"] = process.argv.slice(2);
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

function treeRssKiB(pid) {
  let total = 0;
  const pending = [pid];
  while (pending.length > 0) {
    const current = pending.pop();
    try {
      const status = readFileSync(`/proc/${current}/status`, "utf8");
      total += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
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
      error ? reject(error) : resolve(value);
    };
    child.stdout.on("data", (chunk) => {
      if (!chunk.toString().includes("load-finished")) return;
      const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
      // Let the web process settle after the load before reading memory.
      setTimeout(() => finish(null, { milliseconds, rssMiB: treeRssKiB(child.pid) / 1024 }), 1500);
    });
    child.on("exit", (code) => finish(new Error(`${binary} exited with ${code} before loading`)));
    setTimeout(() => finish(new Error(`${binary} did not load within 60 s`)), 60_000);
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function measure(binary) {
  const samples = [];
  for (let i = 0; i < runs; i += 1) samples.push(await measureOnce(binary));
  return {
    milliseconds: median(samples.map((s) => s.milliseconds)),
    rssMiB: median(samples.map((s) => s.rssMiB)),
  };
}

// Alternate nothing: the first run of each warms the disk cache the same way.
await measureOnce(minimalBinary);
await measureOnce(hostBinary);
const minimal = await measure(minimalBinary);
const host = await measure(hostBinary);
const row = (name, value) => console.log(`${name.padEnd(34)} ${value}`);
row("exec to load-finished, minimal", `${minimal.milliseconds.toFixed(0)} ms`);
row("exec to load-finished, host", `${host.milliseconds.toFixed(0)} ms`);
row("start-up ratio (budget 1.3)", (host.milliseconds / minimal.milliseconds).toFixed(2));
row("RSS after load, minimal", `${minimal.rssMiB.toFixed(0)} MiB`);
row("RSS after load, host", `${host.rssMiB.toFixed(0)} MiB`);
row("memory ratio (budget 1.2)", (host.rssMiB / minimal.rssMiB).toFixed(2));
budgetLine("host start vs minimal window", host.milliseconds / minimal.milliseconds, 1.3, "×");
budgetLine("memory after start vs minimal window", host.rssMiB / minimal.rssMiB, 1.2, "×");

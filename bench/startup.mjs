// Start-up of the host against the minimal window: time from exec to the page
// painted, that is to the first picture of the X screen that shows what the screen
// settles on (the login view for the host, the page for the minimal window), taken
// whenever the X server reports drawing; also exec to load-finished and to the window
// on screen, and the proportional memory (PSS, so pages shared between the host, web
// and network processes count once) of the whole process tree once settled. The two
// programs run alternately, each as it draws by default and in the other drawing
// mode (the host chooses CPU drawing where OpenGL would run in software, the minimal
// window always takes WebKit's default), so that the ratio of like with like is seen
// beside the budgeted one; medians with quartiles and ratios.
//   node bench/startup.mjs HOST_BINARY MINIMAL_BINARY [RUNS]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { budgetLine } from "./budget-line.mjs";

const [hostBinary, minimalBinary, runsText = "9"] = process.argv.slice(2);
const runs = Number(runsText);
const screenWatchBinary = join(dirname(minimalBinary), "orvalen_screen_paint_watch");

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

// Watches the screen from before exec until told to stop; see screen_paint_watch.cpp.
function startScreenWatch() {
  return new Promise((resolve, reject) => {
    const watch = spawn(screenWatchBinary, [], { stdio: ["pipe", "pipe", "inherit"] });
    let output = "";
    watch.stdout.on("data", (chunk) => {
      output += chunk.toString();
      if (output.startsWith("ready\n")) resolve(watch);
    });
    watch.on("error", reject);
  });
}

// The kept pictures: when each was taken and how many pixels differ from the settled screen.
function stopScreenWatch(watch) {
  return new Promise((resolve) => {
    let output = "";
    watch.stdout.removeAllListeners("data");
    watch.stdout.on("data", (chunk) => (output += chunk.toString()));
    watch.on("exit", () =>
      resolve(
        output
          .split("\n")
          .filter((line) => /^\d+ \d+$/.test(line))
          .map((line) => line.split(" ").map(BigInt))
          .map(([takenAt, differing]) => ({ takenAt, differing: Number(differing) })),
      ),
    );
    watch.stdin.end("end\n");
  });
}

// A text caret may blink in the settled screen; anything more than that is not yet the view.
const settledWithin = 100;
// How long after load-finished the page has to reach the screen it settles on.
const settleMilliseconds = 4000;

async function measureOnce({ binary, drawing }) {
  const watch = await startScreenWatch();
  const home = mkdtempSync(join(tmpdir(), "orvalen-bench-"));
  const env = {
    ...process.env,
    ORVALEN_REPORT_LOAD_FINISHED: "1",
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    MESA_SHADER_CACHE_DISABLE: "true",
    ...drawing,
  };
  const started = process.hrtime.bigint();
  const child = spawn(binary, [], { env, stdio: ["ignore", "pipe", "ignore"] });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  try {
    const loadedAt = await new Promise((resolve, reject) => {
      child.stdout.on("data", (chunk) => {
        if (chunk.toString().includes("load-finished")) resolve(process.hrtime.bigint());
      });
      child.on("exit", (code) => reject(new Error(`${binary} exited with ${code} before loading`)));
      setTimeout(() => reject(new Error(`${binary} did not load within 60 s`)), 60_000);
    });
    await new Promise((resolve) => setTimeout(resolve, settleMilliseconds));
    const pssMiB = treePssKiB(child.pid) / 1024;
    const pictures = await stopScreenWatch(watch);
    const sinceExec = (at) => Number(at - started) / 1e6;
    if (pictures[0].differing <= settledWithin) throw new Error(`${binary} drew nothing on the screen`);
    // The watcher keeps only changed pictures: the second is the first drawing of the window.
    const shown = pictures[1];
    const painted = pictures.find((picture) => picture.differing <= settledWithin);
    return {
      loadMilliseconds: sinceExec(loadedAt),
      shownMilliseconds: sinceExec(shown.takenAt),
      paintedMilliseconds: sinceExec(painted.takenAt),
      pssMiB,
    };
  } finally {
    watch.kill("SIGKILL");
    child.kill("SIGKILL");
    await exited;
    // The web processes end a moment after the host; the next run starts on an empty
    // screen, and their folder goes after them.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

// The value below which the fraction `p` of the sorted values lies.
const quantile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const spread = (values, unit) =>
  `${quantile(values, 0.5).toFixed(0)} ${unit} (quartiles ${quantile(values, 0.25).toFixed(0)}–${quantile(values, 0.75).toFixed(0)})`;

const variants = {
  minimal: { name: "minimal", binary: minimalBinary, drawing: {} },
  host: { name: "host", binary: hostBinary, drawing: {} },
  minimalCpu: { name: "minimal, CPU drawing", binary: minimalBinary, drawing: { WEBKIT_DISABLE_COMPOSITING_MODE: "1" } },
  hostGl: { name: "host, OpenGL drawing", binary: hostBinary, drawing: { ORVALEN_DRAWING: "gpu" } },
};

// One run of each first warms the disk cache; then they take turns, so that a
// change in the machine's load falls on all alike.
const samples = {};
for (const [key, variant] of Object.entries(variants)) {
  await measureOnce(variant);
  samples[key] = [];
}
for (let i = 0; i < runs; i += 1) {
  for (const [key, variant] of Object.entries(variants)) samples[key].push(await measureOnce(variant));
}
const figure = (key, measure) => samples[key].map((sample) => sample[measure]);
const ratioOfMedians = (key, anchor, measure) => quantile(figure(key, measure), 0.5) / quantile(figure(anchor, measure), 0.5);
const row = (name, value) => console.log(`${name.padEnd(56)} ${value}`);
row(`runs of each, alternated`, String(runs));
const renderNode = (() => {
  try {
    return readdirSync("/dev/dri").some((name) => name.startsWith("renderD"));
  } catch {
    return false;
  }
})();
row("the host draws by default", renderNode ? "with OpenGL (a GPU render node)" : "on the CPU (no GPU render node)");
for (const [measure, what, unit] of [
  ["loadMilliseconds", "exec to load-finished", "ms"],
  ["shownMilliseconds", "exec to window on screen", "ms"],
  ["paintedMilliseconds", "exec to page painted", "ms"],
  ["pssMiB", "PSS once settled", "MiB"],
]) {
  for (const [key, variant] of Object.entries(variants)) row(`${what}, ${variant.name}`, spread(figure(key, measure), unit));
  row(`${what}, ratio host / minimal`, ratioOfMedians("host", "minimal", measure).toFixed(2));
  row(`${what}, ratio host / minimal, both on the CPU`, ratioOfMedians("host", "minimalCpu", measure).toFixed(2));
  row(`${what}, ratio host / host with OpenGL`, ratioOfMedians("host", "hostGl", measure).toFixed(2));
}
budgetLine(
  "host start (exec to login view painted) vs minimal window",
  ratioOfMedians("host", "minimal", "paintedMilliseconds"),
  1.15,
  "×",
);
budgetLine("memory (PSS) after start vs minimal window", ratioOfMedians("host", "minimal", "pssMiB"), 1.1, "×");

// Start-up of the host against the minimal window: time from exec to the first view
// painted, that is to the first picture of the X screen that shows what the screen
// settles on (the login view, or the overview for a signed-in user; the page for
// the minimal window), taken whenever the X server reports drawing; also exec to
// load-finished and to the window on screen, and the proportional memory (PSS, so
// pages shared between the host, web and network processes count once) of the whole
// process tree once settled. The anchor is the minimal window drawing the way the
// host does here (on the CPU where there is no GPU render node, else with OpenGL);
// both also run in the other drawing mode, for information, and the minimal window
// also shows the login view as a static page, which parts what the view costs to
// draw from what the host and the page's script add. All variants take
// turns, and each budgeted ratio is the median over the rounds of the host's figure
// over the minimal window's of the same round, with the quartiles.
//   node bench/startup.mjs HOST_BINARY MINIMAL_BINARY [RUNS]
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { budgetLine } from "./budget-line.mjs";
import { pairedRatio, quartiles } from "./figures.mjs";

const [hostBinary, minimalBinary, runsText = "9"] = process.argv.slice(2);
const runs = Number(runsText);
const screenWatchBinary = join(dirname(minimalBinary), "orvalen_screen_paint_watch");
const backendBinary = join(dirname(hostBinary), "sorterra-dev");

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

async function measureOnce({ binary, drawing, settings, env: extra = {} }) {
  const watch = await startScreenWatch();
  const home = mkdtempSync(join(tmpdir(), "orvalen-bench-"));
  if (settings) {
    const folder = join(home, "config", "com.orvalen.studio");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "studio.json"), JSON.stringify(settings));
  }
  const env = {
    ...process.env,
    ORVALEN_REPORT_LOAD_FINISHED: "1",
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    MESA_SHADER_CACHE_DISABLE: "true",
    ORVALEN_DRAWING: drawing,
    ...extra,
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

// A signed-in user: the e-mail in the settings file, the token in the session's
// Secret Service, and a backend that answers the overview. Without an e-mail in the
// settings the host shows the login view, token or not.
function startBackend(token) {
  const data = mkdtempSync(join(tmpdir(), "orvalen-bench-backend-"));
  const child = spawn(backendBinary, ["--port", "0", "--data", data], {
    env: { ...process.env, SORTERRA_TOKENS: token },
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk.toString();
      const match = /http:\/\/127\.0\.0\.1:(\d+)/.exec(seen);
      if (match) {
        child.stdout.removeAllListeners("data");
        child.stdout.resume();
        resolve({
          port: Number(match[1]),
          stop: () => {
            child.kill("SIGTERM");
            rmSync(data, { recursive: true, force: true });
          },
        });
      }
    });
    child.once("exit", (code) => reject(new Error(`sorterra-dev ended with ${code}: ${seen}`)));
  });
}
const token = "bench-token";
const tokenItem = ["service", "com.orvalen.studio", "account", "token"];
execFileSync("secret-tool", ["store", "--label=Orvalen Studio", ...tokenItem], { input: token });
const backend = await startBackend(token);

const renderNode = (() => {
  try {
    return readdirSync("/dev/dri").some((name) => name.startsWith("renderD"));
  } catch {
    return false;
  }
})();
// The host's own choice without a setting (shell/gtk/drawing_mode.cpp), given to both.
const same = renderNode ? "gpu" : "cpu";
const other = renderNode ? "cpu" : "gpu";
const signedIn = { connection: { email: "bench@example.com", localDirectPort: backend.port } };

// The login view as the page build draws it, served as one static page (its style
// inlined, no script) by the minimal window: what the view itself costs to show,
// without the host and without the page's script.
function staticFirstView() {
  const built = readFileSync("out/index.html", "utf8");
  const styled = built.replace(/<link rel="stylesheet"[^>]*href="([^"]+)"[^>]*>/g, (_link, href) =>
    `<style>${readFileSync(join("out", href), "utf8")}</style>`,
  );
  const page = styled.replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, "").replace(/<link rel="modulepreload"[^>]*>/g, "");
  const file = join(mkdtempSync(join(tmpdir(), "orvalen-bench-page-")), "first-view.html");
  writeFileSync(file, page);
  return file;
}
const firstViewPage = staticFirstView();
const variants = {
  minimal: { name: `minimal, ${same}`, binary: minimalBinary, drawing: same },
  staticLogin: {
    name: `minimal, the login view as a static page, ${same}`,
    binary: minimalBinary,
    drawing: same,
    env: { ORVALEN_MINIMAL_PAGE: firstViewPage },
  },
  host: { name: `host login view, ${same}`, binary: hostBinary, drawing: same },
  hostSignedIn: { name: `host overview signed in, ${same}`, binary: hostBinary, drawing: same, settings: signedIn },
  minimalOther: { name: `minimal, ${other}`, binary: minimalBinary, drawing: other },
  hostOther: { name: `host login view, ${other}`, binary: hostBinary, drawing: other },
};

// One run of each first warms the disk cache; then they take turns, so that a
// change in the machine's load falls on all alike.
const samples = {};
try {
  for (const [key, variant] of Object.entries(variants)) {
    await measureOnce(variant);
    samples[key] = [];
  }
  for (let i = 0; i < runs; i += 1) {
    for (const [key, variant] of Object.entries(variants)) samples[key].push(await measureOnce(variant));
  }
} finally {
  backend.stop();
  execFileSync("secret-tool", ["clear", ...tokenItem]);
  rmSync(dirname(firstViewPage), { recursive: true, force: true });
}
const figure = (key, measure) => samples[key].map((sample) => sample[measure]);
const row = (name, value) => console.log(`${name.padEnd(60)} ${value}`);
row("runs of each, alternated", String(runs));
row("the host draws here by default", renderNode ? "with OpenGL (a GPU render node)" : "on the CPU (no GPU render node)");
for (const [measure, what, unit] of [
  ["loadMilliseconds", "exec to load-finished", "ms"],
  ["shownMilliseconds", "exec to window on screen", "ms"],
  ["paintedMilliseconds", "exec to first view painted", "ms"],
  ["pssMiB", "PSS once settled", "MiB"],
]) {
  for (const [key, variant] of Object.entries(variants)) row(`${what}, ${variant.name}`, quartiles(figure(key, measure), unit));
  for (const [key, anchor, name] of [
    ["host", "minimal", `host login / minimal, both ${same}`],
    ["hostSignedIn", "minimal", `host overview / minimal, both ${same}`],
    ["hostOther", "minimalOther", `host login / minimal, both ${other}`],
    ["staticLogin", "minimal", `the login view as a static page / minimal, both ${same}`],
    ["host", "staticLogin", `host login / the login view as a static page, both ${same}`],
  ]) {
    const { ratio, spread } = pairedRatio(figure(key, measure), figure(anchor, measure));
    row(`${what}, ${name}`, `${ratio.toFixed(2)} (${spread})`);
  }
}
const budgeted = (what, key, measure, budget) => {
  const { ratio, spread } = pairedRatio(figure(key, measure), figure("minimal", measure));
  budgetLine(`${what} vs minimal window, both drawing ${same === "cpu" ? "on the CPU" : "with OpenGL"}`, ratio, budget, "×", spread);
};
budgeted("start: exec to login view painted", "host", "paintedMilliseconds", 1.15);
budgeted("start: exec to overview painted (signed in)", "hostSignedIn", "paintedMilliseconds", 1.15);
budgeted("memory: PSS after start, login view", "host", "pssMiB", 1.1);
budgeted("memory: PSS after start, overview (signed in)", "hostSignedIn", "pssMiB", 1.1);

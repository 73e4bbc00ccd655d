// Start-up of the host: time from exec to the first view painted (the first picture of
// the X screen that shows what the screen settles on: the login view, or the overview
// of a signed-in user with the backend's figures), and the PSS of the whole process
// tree once settled, against three anchors taken in the same run, in turns:
// - the minimal window (bench/minimal_window.cpp): one GTK window, one web view, one
//   small page from a custom scheme, drawing as the host does here (on the CPU where
//   there is no GPU render node, else with OpenGL);
// - the login view as a static page in that minimal window (its style inlined, no
//   script): what the view itself costs to draw, without the host and the script;
// - the same built page in Debian's Chromium as an app window, the alternative engine.
// Each ratio is the median over the rounds of the figure over its anchor of the same
// round, with the quartiles; the other drawing mode is printed for information.
//   node bench/startup/run.mjs HOST_BINARY MINIMAL_BINARY [ROUNDS]
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { budgetLine } from "../budget-line.mjs";
import { pairedRatio, quartiles } from "../figures.mjs";
import { startBackend } from "./backend.mjs";
import { chromiumAppWindow, servePage } from "./chromium-app.mjs";
import { lineSeen, measureOnce } from "./measure.mjs";

const [hostBinary, minimalBinary, roundsText = "9"] = process.argv.slice(2);
const rounds = Number(roundsText);
const screenWatchBinary = join(dirname(minimalBinary), "orvalen_screen_paint_watch");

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
const sameWords = same === "cpu" ? "on the CPU" : "with OpenGL";

// A signed-in user: the e-mail in the settings file, the token in the session's
// Secret Service, and a backend that answers the overview.
const token = "bench-token";
const tokenItem = ["service", "com.orvalen.studio", "account", "token"];
execFileSync("secret-tool", ["store", "--label=Orvalen Studio", ...tokenItem], { input: token });
const backend = await startBackend(join(dirname(hostBinary), "sorterra-dev"), token);
const page = await servePage(resolve("out"));

// The login view as the page build draws it, as one static page: its style inlined,
// no script, and without the layout waiting in its template.
function staticLoginView() {
  const built = readFileSync("out/index.html", "utf8");
  const styled = built.replace(/<link rel="stylesheet"[^>]*href="([^"]+)"[^>]*>/g, (_link, href) =>
    `<style>${readFileSync(join("out", href), "utf8")}</style>`,
  );
  const bare = styled
    .replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, "")
    .replace(/<template\b[^>]*>[\s\S]*?<\/template>/g, "")
    .replace(/<link rel="modulepreload"[^>]*>/g, "");
  const file = join(mkdtempSync(join(tmpdir(), "orvalen-bench-page-")), "login-view.html");
  writeFileSync(file, bare);
  return file;
}
const loginPage = staticLoginView();

// A program that prints "load-finished" once its page has loaded (the host, for
// measurements, and the minimal window), drawing as `drawing` says.
function webKitWindow(name, binary, drawing, extra = {}) {
  return {
    name,
    settings: extra.settings,
    launch(env) {
      const child = spawn(binary, [], {
        env: { ...env, ORVALEN_REPORT_LOAD_FINISHED: "1", ORVALEN_DRAWING: drawing, ...extra.env },
        stdio: ["ignore", "pipe", "ignore"],
      });
      return { child, loaded: lineSeen(child, "load-finished") };
    },
  };
}
const signedIn = { connection: { email: "bench@example.com", localDirectPort: backend.port } };
const variants = {
  minimal: webKitWindow(`minimal, ${same}`, minimalBinary, same),
  staticLogin: webKitWindow(`minimal, the login view as a static page, ${same}`, minimalBinary, same, {
    env: { ORVALEN_MINIMAL_PAGE: loginPage },
  }),
  host: webKitWindow(`host login view, ${same}`, hostBinary, same),
  hostSignedIn: webKitWindow(`host overview signed in, ${same}`, hostBinary, same, { settings: signedIn }),
  chromium: chromiumAppWindow(page, same === "cpu"),
  minimalOther: webKitWindow(`minimal, ${other}`, minimalBinary, other),
  hostOther: webKitWindow(`host login view, ${other}`, hostBinary, other),
};

// One start of each first warms the disk cache; then they take turns, so that a
// change in the machine's load falls on all alike.
const samples = {};
try {
  for (const [key, variant] of Object.entries(variants)) {
    await measureOnce(variant, screenWatchBinary);
    samples[key] = [];
  }
  for (let i = 0; i < rounds; i += 1) {
    for (const [key, variant] of Object.entries(variants)) samples[key].push(await measureOnce(variant, screenWatchBinary));
  }
} finally {
  backend.stop();
  await page.close();
  execFileSync("secret-tool", ["clear", ...tokenItem]);
  rmSync(dirname(loginPage), { recursive: true, force: true });
}

const figure = (key, measure) => samples[key].map((sample) => sample[measure]);
const row = (name, value) => console.log(`${name.padEnd(72)} ${value}`);
row("rounds, each variant once a round in turn", String(rounds));
row("the host draws here by default", renderNode ? "with OpenGL (a GPU render node)" : "on the CPU (no GPU render node)");
const measures = [
  ["loadMilliseconds", "exec to page loaded (Chromium: its script asked for)", "ms"],
  ["shownMilliseconds", "exec to window on screen", "ms"],
  ["paintedMilliseconds", "exec to first view painted", "ms"],
  ["pssMiB", "PSS of the process tree once settled", "MiB"],
];
const ratios = [
  ["host", "minimal", `host login / minimal, both ${same}`],
  ["hostSignedIn", "minimal", `host overview / minimal, both ${same}`],
  ["staticLogin", "minimal", `the login view as a static page / minimal, both ${same}`],
  ["host", "staticLogin", `host login / the login view as a static page, both ${same}`],
  ["host", "chromium", `host login / Chromium app window login`],
  ["hostOther", "minimalOther", `host login / minimal, both ${other}`],
];
for (const [measure, what, unit] of measures) {
  for (const [key, variant] of Object.entries(variants)) row(`${what}, ${variant.name}`, quartiles(figure(key, measure), unit));
  for (const [key, anchor, name] of ratios) {
    const { ratio, spread } = pairedRatio(figure(key, measure), figure(anchor, measure));
    row(`${what}, ${name}`, `${ratio.toFixed(2)} (${spread})`);
  }
}

const budgeted = (what, key, anchor, measure, budget) => {
  const { ratio, spread } = pairedRatio(figure(key, measure), figure(anchor, measure));
  budgetLine(what, ratio, budget, "×", spread);
};
budgeted(`start: exec to login view painted, host / the login view as a static page in the minimal window, both ${sameWords}`, "host", "staticLogin", "paintedMilliseconds", 1.05);
budgeted(`start: exec to overview painted (signed in), host / minimal window, both ${sameWords}`, "hostSignedIn", "minimal", "paintedMilliseconds", 1.4);
budgeted(`memory: PSS after start, login view, host / minimal window, both ${sameWords}`, "host", "minimal", "pssMiB", 1.1);
budgeted(`memory: PSS after start, overview (signed in), host / minimal window, both ${sameWords}`, "hostSignedIn", "minimal", "pssMiB", 1.1);
budgeted("start: exec to login view painted, host / the same page in a Chromium app window", "host", "chromium", "paintedMilliseconds", 0.75);
budgeted("memory: PSS of the whole process tree after start, login view, host / Chromium app window", "host", "chromium", "pssMiB", 0.75);

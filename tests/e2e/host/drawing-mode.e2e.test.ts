// How the real window draws: on a machine without a GPU render node OpenGL would run
// in software, so the window draws on the CPU instead; ORVALEN_DRAWING overrides the
// choice either way. The web process shows the mode by its threads: OpenGL drawing
// runs a threaded compositor, and software OpenGL its llvmpipe workers.
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { removeHome, startApp, type RunningApp } from "../support/app";
import { processesOfHome, threadNames } from "../support/processes";
import { until } from "../support/webdriver";
import { nearlySameColour, pictureOfWindow, pixelAt, type Rgb } from "../support/window-picture";
import { LOGIN_FIELD } from "../support/sign-in";

const machineHasRenderNode = (() => {
  try {
    return readdirSync("/dev/dri").some((name) => name.startsWith("renderD"));
  } catch {
    return false;
  }
})();

// The login view's page background in either scheme.
const PAGE_BACKGROUNDS: Rgb[] = [
  [246, 248, 253],
  [11, 19, 32],
];

let app: RunningApp | undefined;
afterEach(async () => {
  await app?.stop();
  if (app) await removeHome(app.home);
  app = undefined;
});

function webProcessThreads(running: RunningApp): string[] {
  const web = processesOfHome(join(running.home, "config")).find((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("WebKitWebProcess");
    } catch {
      return false;
    }
  });
  if (web === undefined) throw new Error("no web process runs for the window");
  return threadNames(web);
}

describe("the window's drawing mode", () => {
  const byDefault = machineHasRenderNode ? "OpenGL" : "CPU";
  it.each<[string, "OpenGL" | "CPU", string | undefined]>([
    [`no setting on this machine (${machineHasRenderNode ? "a" : "no"} render node)`, byDefault, undefined],
    ["ORVALEN_DRAWING=cpu", "CPU", "cpu"],
    ["ORVALEN_DRAWING=gpu", "OpenGL", "gpu"],
    ["an unknown ORVALEN_DRAWING value", byDefault, "fast"],
  ])("%s: draws with the %s and paints the login view", async (_case, expected, setting) => {
    app = await startApp(setting === undefined ? {} : { ORVALEN_DRAWING: setting });
    const running = app;
    await running.session.waitFor(LOGIN_FIELD);
    const picture = await until("the login view on the screen", async () => {
      const taken = await pictureOfWindow(running.env);
      const corner = pixelAt(taken, taken.width - 10, taken.height - 10);
      return PAGE_BACKGROUNDS.some((colour) => nearlySameColour(corner, colour))
        ? taken
        : undefined;
    });
    expect(picture.width).toBe(1280);

    const threads = webProcessThreads(running);
    const compositing = threads.some((name) => name.endsWith("Compositor"));
    expect(compositing, threads.join(", ")).toBe(expected === "OpenGL");
    if (!machineHasRenderNode) {
      expect(threads.some((name) => name.startsWith("llvmpipe")), threads.join(", ")).toBe(expected === "OpenGL");
    }
  });
});

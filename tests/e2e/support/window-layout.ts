// Where things sit in the real window, for pointer work without automation (an
// automated window answers file choosers itself, so drops must not be automated).
import { execFileSync } from "node:child_process";
import { clickAt, dragFilesTo, type ScreenPoint } from "./drag-files";
import { launchChromium } from "./chromium";
import { fakeBridgeScript } from "./fake-bridge";
import { servePageBuild } from "./static-server";
import { until } from "./webdriver";
import { nearlySameColour, parsePng, pictureOfWindow, pixelAt, type Rgb } from "./window-picture";

export interface IngestLayout {
  ingestEntry: ScreenPoint;
  dropZone: ScreenPoint;
  // A point of the zone's own background (its padding, above its text) and the colour
  // the zone has there, which the overview does not: once the window shows it, the
  // zone is on screen.
  zoneMark: { at: ScreenPoint; colour: Rgb };
}

// The pixels of a PNG picture one pixel high.
function rowOfPixels(png: Buffer): Rgb[] {
  const picture = parsePng(png);
  return Array.from({ length: picture.width }, (_, x) => pixelAt(picture, x, 0));
}

// The sidebar entry of the ingest view and its drop zone in a window of the
// application's size (in the light scheme, the window's without a desktop preference),
// read from the same page build in Chromium.
export async function measureIngestLayout(): Promise<IngestLayout> {
  const [server, browser] = await Promise.all([servePageBuild(), launchChromium()]);
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    await context.addInitScript(
      fakeBridgeScript({ store: { connection: { mode: "local", email: "x@example.com" } }, savedFile: null, credential: "t" }),
    );
    const page = await context.newPage();
    await page.goto(server.url);
    const centre = (box: { x: number; y: number; width: number; height: number } | null) => {
      if (!box) throw new Error("element not laid out");
      return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    };
    const entry = page.getByRole("button", { name: "Wissen einspielen", exact: true });
    const ingestEntry = centre(await entry.boundingBox());
    const zone = page.getByRole("button", { name: /^Dateien hierher ziehen/ });
    await page.getByRole("heading", { level: 1 }).waitFor();
    await entry.click();
    const box = await zone.boundingBox();
    const dropZone = centre(box);
    // A line across the zone's top padding, in either view.
    const line = { x: Math.round(box!.x), y: Math.round(box!.y + 10), width: Math.round(box!.width), height: 1 };
    const lineNow = async () => rowOfPixels(await page.screenshot({ clip: line, animations: "disabled" }));
    const inZone = await lineNow();
    await page.getByRole("button", { name: "Übersicht", exact: true }).click();
    await zone.waitFor({ state: "detached" });
    const inOverview = await lineNow();
    // The middle of the longest stretch where the zone's colour stands on a different
    // one in the overview: far from any edge that the two engines draw differently.
    const zoneColour = inZone[Math.floor(inZone.length / 2)];
    let best = { start: 0, length: 0 };
    for (let x = 0, start = 0; x <= inZone.length; x++) {
      const differs = x < inZone.length && nearlySameColour(inZone[x], zoneColour) && !nearlySameColour(inOverview[x], zoneColour);
      if (!differs) {
        if (x - start > best.length) best = { start, length: x - start };
        start = x + 1;
      }
    }
    if (best.length < 8) throw new Error("the overview shows the zone's colour all along the zone's top");
    const at = { x: line.x + best.start + Math.floor(best.length / 2), y: line.y };
    return { ingestEntry, dropZone, zoneMark: { at, colour: zoneColour } };
  } finally {
    await browser.close();
    await server.close();
  }
}

// The X window id of the application's window, once it is shown.
export function applicationWindowId(env: NodeJS.ProcessEnv): string {
  return execFileSync("xdotool", ["search", "--sync", "--onlyvisible", "--name", "^Orvalen Studio$"], {
    env,
    encoding: "utf8",
    timeout: 30_000,
  })
    .trim()
    .split("\n")[0];
}

// The top left corner of the application's window on the screen, once it is shown.
export function windowOrigin(env: NodeJS.ProcessEnv): ScreenPoint {
  const shown = execFileSync("xdotool", ["getwindowgeometry", "--shell", applicationWindowId(env)], {
    env,
    encoding: "utf8",
    timeout: 30_000,
  });
  const value = (key: string) => Number(new RegExp(`^${key}=(\\d+)$`, "m").exec(shown)?.[1]);
  return { x: value("X"), y: value("Y") };
}

// Opens the ingest view and, once its zone is on screen, drops the files onto it (a
// drop that landed before would be taken by the page's guard against stray drops).
export async function dropIntoIngestView(env: NodeJS.ProcessEnv, layout: IngestLayout, paths: string[]): Promise<void> {
  const origin = windowOrigin(env);
  const onScreen = (point: ScreenPoint) => ({ x: origin.x + point.x, y: origin.y + point.y });
  await clickAt(onScreen(layout.ingestEntry), env);
  const { at, colour } = layout.zoneMark;
  await until("the ingest view's drop zone on screen", async () =>
    nearlySameColour(pixelAt(await pictureOfWindow(env), at.x, at.y), colour) ? true : undefined,
  );
  await dragFilesTo(onScreen(layout.dropZone), paths, env);
}

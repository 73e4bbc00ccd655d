// Where things sit in the real window, for pointer work without automation (an
// automated window answers file choosers itself, so drops must not be automated).
import { execFileSync } from "node:child_process";
import { clickAt, dragFilesTo, type ScreenPoint } from "./drag-files";
import { launchChromium } from "./chromium";
import { fakeBridgeScript } from "./fake-bridge";
import { servePageBuild } from "./static-server";

export interface IngestLayout {
  ingestEntry: ScreenPoint;
  dropZone: ScreenPoint;
}

// The sidebar entry of the ingest view and its drop zone in a window of the
// application's size, read from the same page build in Chromium.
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
    await entry.click();
    const dropZone = centre(await page.getByRole("button", { name: /^Dateien hierher ziehen/ }).boundingBox());
    return { ingestEntry, dropZone };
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

// Opens the ingest view and drops the files onto its zone, again until `arrived`
// says the drop reached the page (a drop that lands before the view is shown is
// taken by the page's guard against stray drops, and the view may still be loading).
export async function dropIntoIngestView(
  env: NodeJS.ProcessEnv,
  layout: IngestLayout,
  paths: string[],
  arrived: () => boolean,
): Promise<void> {
  const origin = windowOrigin(env);
  const onScreen = (point: ScreenPoint) => ({ x: origin.x + point.x, y: origin.y + point.y });
  for (let attempt = 0; attempt < 10; attempt++) {
    await clickAt(onScreen(layout.ingestEntry), env);
    await new Promise((resolve) => setTimeout(resolve, 500));
    await dragFilesTo(onScreen(layout.dropZone), paths, env).catch(() => undefined);
    for (let waited = 0; waited < 30; waited++) {
      if (arrived()) return;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  throw new Error("the dropped files never reached the ingest view");
}

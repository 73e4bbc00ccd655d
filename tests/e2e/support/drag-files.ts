// Pointer work in the real window through the X server, as a user does it: clicks
// with xdotool, file drags with the drag source program built beside the application.
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { buildFolder } from "./build-folder";

const run = promisify(execFile);
const dragProgram = join(buildFolder, "orvalen-drag-files");

export interface ScreenPoint {
  x: number;
  y: number;
}

export async function clickAt(point: ScreenPoint, env: NodeJS.ProcessEnv): Promise<void> {
  await run("xdotool", ["mousemove", String(point.x), String(point.y), "click", "1"], { env });
}

// Fails unless the window under the point accepted the drop. An entry with "://" is
// offered as that address (a dragged link), any other as the file at that path.
export async function dragFilesTo(point: ScreenPoint, paths: string[], env: NodeJS.ProcessEnv): Promise<void> {
  await run(dragProgram, [String(point.x), String(point.y), ...paths], { env, timeout: 30_000 });
}

// A drag with the pointer alone, from one point to another in small steps (as a hand
// moves), for drags that start inside a window.
export async function dragWithPointer(from: ScreenPoint, to: ScreenPoint, env: NodeJS.ProcessEnv): Promise<void> {
  const steps = 12;
  const path: string[] = ["mousemove", String(from.x), String(from.y), "mousedown", "1", "sleep", "0.3"];
  for (let step = 1; step <= steps; step++) {
    const x = Math.round(from.x + ((to.x - from.x) * step) / steps);
    const y = Math.round(from.y + ((to.y - from.y) * step) / steps);
    path.push("mousemove", String(x), String(y), "sleep", "0.05");
  }
  path.push("sleep", "0.3", "mouseup", "1");
  await run("xdotool", path, { env });
}

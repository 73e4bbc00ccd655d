// Pointer work in the real window through the X server, as a user does it: clicks
// with xdotool, file drags with the drag source program built beside the application.
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { buildFolder } from "./app";

const run = promisify(execFile);
const dragProgram = join(buildFolder, "orvalen-drag-files");

export interface ScreenPoint {
  x: number;
  y: number;
}

export async function clickAt(point: ScreenPoint, env: NodeJS.ProcessEnv): Promise<void> {
  await run("xdotool", ["mousemove", String(point.x), String(point.y), "click", "1"], { env });
}

// Fails unless the window under the point accepted the drop.
export async function dragFilesTo(point: ScreenPoint, paths: string[], env: NodeJS.ProcessEnv): Promise<void> {
  await run(dragProgram, [String(point.x), String(point.y), ...paths], { env, timeout: 30_000 });
}

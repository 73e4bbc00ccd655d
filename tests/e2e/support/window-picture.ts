// Pictures of the real window as the X server shows it, taken by the picture
// program built beside the application: what the user sees, in whichever mode the
// web view draws (its automation's screenshots need OpenGL drawing).
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { crc32, deflateSync } from "node:zlib";
import { buildFolder } from "./build-folder";
import { applicationWindowId } from "./window-layout";

const run = promisify(execFile);
const pictureProgram = join(buildFolder, "orvalen-window-picture");

export type Rgb = [number, number, number];

export interface Picture {
  width: number;
  height: number;
  /** Three bytes a pixel, row after row. */
  rgb: Buffer;
}

// The binary PPM (P6, 8 bits a channel) the picture program writes.
export function parsePpm(file: Buffer): Picture {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(file.toString("latin1", 0, Math.min(file.length, 64)));
  if (!header) throw new Error("not an 8-bit binary PPM picture");
  const width = Number(header[1]);
  const height = Number(header[2]);
  const rgb = file.subarray(header[0].length);
  if (rgb.length !== width * height * 3) throw new Error(`picture of ${width}×${height} holds ${rgb.length} bytes`);
  return { width, height, rgb };
}

export function pixelAt(picture: Picture, x: number, y: number): Rgb {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
    throw new Error(`(${x}, ${y}) lies outside the ${picture.width}×${picture.height} picture`);
  }
  const at = (y * picture.width + x) * 3;
  return [picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]];
}

// Whether two colours are the same but for rounding in the drawing (2 a channel).
export function nearlySameColour(a: Rgb, b: Rgb): boolean {
  return a.every((channel, i) => Math.abs(channel - b[i]) <= 2);
}

function pngChunk(type: string, body: Buffer): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "latin1");
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, sum]);
}

// As a PNG file for the test artifacts: 8-bit RGB, every row unfiltered.
export function pngOf(picture: Picture): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(picture.width, 0);
  header.writeUInt32BE(picture.height, 4);
  header[8] = 8;
  header[9] = 2;
  const stride = picture.width * 3;
  const rows = Buffer.alloc((stride + 1) * picture.height);
  for (let y = 0; y < picture.height; y++) picture.rgb.copy(rows, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", header),
    pngChunk("IDAT", deflateSync(rows)),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

// The application's window as it is on the screen now.
export async function pictureOfWindow(env: NodeJS.ProcessEnv): Promise<Picture> {
  const { stdout } = await run(pictureProgram, [applicationWindowId(env)], {
    env,
    encoding: "buffer",
    maxBuffer: 64 * 1024 * 1024,
    timeout: 30_000,
  });
  return parsePpm(stdout);
}

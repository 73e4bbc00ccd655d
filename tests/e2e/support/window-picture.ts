// Pictures of the real window as the X server shows it, taken by the picture
// program built beside the application: what the user sees, in whichever mode the
// web view draws (its automation's screenshots need OpenGL drawing).
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { crc32, deflateSync, inflateSync } from "node:zlib";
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

// A PNG picture as Chromium writes it: 8 bits a channel, RGB or RGBA (alpha dropped),
// not interlaced.
export function parsePng(png: Buffer): Picture {
  const chunks: Buffer[] = [];
  let width = 0;
  let height = 0;
  let channels = 3;
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    if (type === "IHDR") {
      width = png.readUInt32BE(at + 8);
      height = png.readUInt32BE(at + 12);
      if (png[at + 16] !== 8 || png[at + 20] !== 0) throw new Error("not an 8-bit, non-interlaced PNG");
      channels = png[at + 17] === 6 ? 4 : 3;
    }
    if (type === "IDAT") chunks.push(png.subarray(at + 8, at + 8 + length));
    at += length + 12;
  }
  const data = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = data[y * (stride + 1)];
    const line = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? rows[y * stride + i - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      const guess = left + up - upLeft;
      const nearest =
        Math.abs(guess - left) <= Math.abs(guess - up) && Math.abs(guess - left) <= Math.abs(guess - upLeft)
          ? left
          : Math.abs(guess - up) <= Math.abs(guess - upLeft)
            ? up
            : upLeft;
      const predicted = [0, left, up, (left + up) >> 1, nearest][filter];
      rows[y * stride + i] = (line[i] + predicted) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let pixel = 0; pixel < width * height; pixel++) rows.copy(rgb, pixel * 3, pixel * channels, pixel * channels + 3);
  return { width, height, rgb };
}

// How many pixels of two pictures of one size differ by more than rounding.
export function differingPixels(a: Picture, b: Picture): number {
  if (a.width !== b.width || a.height !== b.height) throw new Error("pictures of different sizes");
  let count = 0;
  for (let at = 0; at < a.rgb.length; at += 3) {
    if (!nearlySameColour([a.rgb[at], a.rgb[at + 1], a.rgb[at + 2]], [b.rgb[at], b.rgb[at + 1], b.rgb[at + 2]])) count++;
  }
  return count;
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

// The text the application's window shows, read off its picture by tesseract (German):
// for a program that no WebDriver drives, such as the release build.
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { pictureOfWindow, type Picture } from "./window-picture";

const run = promisify(execFile);

// Doubled, pixel for pixel: tesseract reads the 11 to 15 pixel text of the views far
// more reliably at twice the size.
function doubled(picture: Picture): Picture {
  const width = picture.width * 2;
  const height = picture.height * 2;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      picture.rgb.copy(rgb, (y * width + x) * 3, ((y >> 1) * picture.width + (x >> 1)) * 3, ((y >> 1) * picture.width + (x >> 1)) * 3 + 3);
    }
  }
  return { width, height, rgb };
}

export async function windowText(env: NodeJS.ProcessEnv): Promise<string> {
  const picture = doubled(await pictureOfWindow(env));
  const folder = mkdtempSync(join(tmpdir(), "orvalen-ocr-"));
  try {
    const file = join(folder, "window.ppm");
    writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${picture.width} ${picture.height}\n255\n`, "latin1"), picture.rgb]));
    const { stdout } = await run("tesseract", [file, "stdout", "-l", "deu"], { env: { ...process.env, OMP_THREAD_LIMIT: "1" }, timeout: 60_000 });
    // One line per run of words, blanks evened out.
    return stdout.replace(/[ \t]+/g, " ");
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

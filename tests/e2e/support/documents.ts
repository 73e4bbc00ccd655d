// Small documents of the kinds users drop, made on the spot.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// A PDF with one page of plain Latin-1 text lines (Helvetica, no compression).
export function pdfDocument(lines: string[]): Buffer {
  return pdfDocumentOfPages([lines]);
}

// The same with a page per entry; a page without lines is blank.
export function pdfDocumentOfPages(pages: string[][]): Buffer {
  return pdfOfPages(pages.map((lines) => ({ lines, scanned: false })));
}

// A page as a scanner gives it: only a picture of its lines, no text to extract.
export interface PdfPage {
  lines: string[];
  scanned: boolean;
}

// Needs pdftoppm for the scanned pages.
export function pdfOfPages(pages: PdfPage[]): Buffer {
  const escape = (line: string) => line.replace(/[\\()]/g, (c) => "\\" + c);
  // Objects: 1 catalog, 2 page tree, 3 font, then per page its page, its content and,
  // for a scanned page, its picture.
  const objects: Buffer[] = [];
  const kids: string[] = [];
  for (const page of pages) {
    const number = 3 + objects.length + 1;
    kids.push(`${number} 0 R`);
    let resources = "/Font << /F1 3 0 R >>";
    let stream = ["BT /F1 11 Tf 14 TL 60 780 Td", ...page.lines.map((line) => `(${escape(line)}) Tj T*`), "ET"].join("\n");
    let picture: Buffer | undefined;
    if (page.scanned) {
      const drawn = pictureOf(page.lines);
      resources = `/XObject << /Scan ${number + 2} 0 R >>`;
      stream = "q 595 0 0 842 0 0 cm /Scan Do Q";
      picture = Buffer.concat([
        latin1(
          `<< /Type /XObject /Subtype /Image /Width ${drawn.width} /Height ${drawn.height} /ColorSpace /DeviceGray /BitsPerComponent 8 /Length ${drawn.gray.length} >>\nstream\n`,
        ),
        drawn.gray,
        latin1("\nendstream"),
      ]);
    }
    objects.push(
      latin1(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << ${resources} >> /Contents ${number + 1} 0 R >>`),
      latin1(`<< /Length ${Buffer.byteLength(stream, "latin1")} >>\nstream\n${stream}\nendstream`),
    );
    if (picture) objects.push(picture);
  }
  return pdfOf([
    latin1("<< /Type /Catalog /Pages 2 0 R >>"),
    latin1(`<< /Type /Pages /Kids [${kids.join(" ")}] /Count ${pages.length} >>`),
    latin1("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"),
    ...objects,
  ]);
}

const latin1 = (text: string) => Buffer.from(text, "latin1");

function pdfOf(objects: Buffer[]): Buffer {
  const parts: Buffer[] = [latin1("%PDF-1.4\n")];
  let length = parts[0].length;
  const offsets: number[] = [];
  objects.forEach((object, index) => {
    offsets.push(length);
    const part = Buffer.concat([latin1(`${index + 1} 0 obj\n`), object, latin1("\nendobj\n")]);
    parts.push(part);
    length += part.length;
  });
  let tail = `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) tail += `${String(offset).padStart(10, "0")} 00000 n \n`;
  tail += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${length}\n%%EOF\n`;
  return Buffer.concat([...parts, latin1(tail)]);
}

// The lines drawn as a grey picture by pdftoppm, from a text page of their own.
function pictureOf(lines: string[]): { width: number; height: number; gray: Buffer } {
  const folder = mkdtempSync(join(tmpdir(), "orvalen-scan-"));
  try {
    writeFileSync(join(folder, "text.pdf"), pdfDocument(lines));
    execFileSync("pdftoppm", ["-gray", "-r", "150", "-singlefile", join(folder, "text.pdf"), join(folder, "page")]);
    // A binary PGM: "P5", width, height, 255, one whitespace, then the pixels.
    const pgm = readFileSync(join(folder, "page.pgm"));
    const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.subarray(0, 64).toString("latin1"));
    if (!header) throw new Error("pdftoppm gave no picture of the page");
    const [width, height] = [Number(header[1]), Number(header[2])];
    return { width, height, gray: pgm.subarray(header[0].length, header[0].length + width * height) };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

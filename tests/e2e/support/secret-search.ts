// Where a secret turns up that it must not: files under a folder (as UTF-8 or as the
// UTF-16 that web storage and some databases keep), and the argument lists of running
// processes.
import { lstatSync, readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";

/** The files under `root` (relative to it) whose bytes hold `secret`. */
export function filesHolding(root: string, secret: string): string[] {
  const forms = [Buffer.from(secret, "utf8"), Buffer.from(secret, "utf16le")];
  const found: string[] = [];
  const visit = (folder: string) => {
    for (const name of readdirSync(folder)) {
      const path = join(folder, name);
      const entry = lstatSync(path);
      if (entry.isDirectory()) visit(path);
      else if (entry.isFile()) {
        const bytes = readFileSync(path);
        if (forms.some((form) => bytes.includes(form))) found.push(relative(root, path));
      }
    }
  };
  visit(root);
  return found;
}

/** The processes among `pids` whose argument list holds `secret`. */
export function argumentListsHolding(pids: number[], secret: string): number[] {
  return pids.filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(secret);
    } catch {
      return false; // gone meanwhile
    }
  });
}

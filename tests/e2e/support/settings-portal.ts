// The test settings portal (support/settings-portal) on the suite's private session
// bus: the desktop's light or dark preference as the application asks it, changed
// at will.
import { spawn, type ChildProcess } from "node:child_process";
import { join } from "node:path";
import { buildFolder } from "./build-folder";

// The portal's color-scheme values.
export const NO_PREFERENCE = 0;
export const PREFERS_DARK = 1;
export const PREFERS_LIGHT = 2;

export interface SettingsPortal {
  set(value: number): Promise<void>;
  stop(): Promise<void>;
}

function nextLine(child: ChildProcess, wanted: string): Promise<void> {
  return new Promise((resolve, reject) => {
    let seen = "";
    const onData = (chunk: Buffer) => {
      seen += chunk.toString();
      if (seen.split("\n").includes(wanted)) {
        child.stdout!.off("data", onData);
        resolve();
      }
    };
    child.stdout!.on("data", onData);
    child.once("exit", (code) => reject(new Error(`settings portal ended (${code}) before "${wanted}"`)));
  });
}

// `readOnly`: an older portal that has only Read, no ReadOne.
export async function startSettingsPortal(value: number, options: { readOnly?: boolean } = {}): Promise<SettingsPortal> {
  const args = [String(value), ...(options.readOnly ? ["--read-only"] : [])];
  const child = spawn(join(buildFolder, "orvalen-settings-portal"), args, { stdio: ["pipe", "pipe", "inherit"] });
  await nextLine(child, "ready");
  return {
    async set(next: number) {
      const changed = nextLine(child, `changed ${next}`);
      child.stdin.write(`${next}\n`);
      await changed;
    },
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((resolve) => child.once("exit", resolve));
      child.stdin.end();
      await ended;
    },
  };
}

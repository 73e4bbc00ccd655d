// sorterra-dev for the signed-in start: the overview asks it for its figures.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function startBackend(binary, token) {
  const data = mkdtempSync(join(tmpdir(), "orvalen-bench-backend-"));
  const child = spawn(binary, ["--port", "0", "--data", data], {
    env: { ...process.env, SORTERRA_TOKENS: token },
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk.toString();
      const match = /http:\/\/127\.0\.0\.1:(\d+)/.exec(seen);
      if (!match) return;
      child.stdout.removeAllListeners("data");
      child.stdout.resume();
      resolve({
        port: Number(match[1]),
        stop: () => {
          child.kill("SIGTERM");
          rmSync(data, { recursive: true, force: true });
        },
      });
    });
    child.once("exit", (code) => reject(new Error(`sorterra-dev ended with ${code}: ${seen}`)));
  });
}

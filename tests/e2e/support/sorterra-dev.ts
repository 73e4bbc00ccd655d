// Starts build/sorterra-dev on a free loopback port with its own data folder.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { buildFolder } from "./build-folder";

export interface DevBackend {
  port: number;
  token: string;
  stop(): Promise<void>;
}

// `allowedHosts`: further Host values to answer ("127.0.0.1:18800"), for a forward.
export async function startDevBackend(token = "e2e-token", allowedOrigins: string[] = [], allowedHosts: string[] = []): Promise<DevBackend> {
  const data = mkdtempSync(join(tmpdir(), "orvalen-sorterra-"));
  const child: ChildProcess = spawn(join(buildFolder, "sorterra-dev"), ["--port", "0", "--data", data], {
    env: {
      ...process.env,
      SORTERRA_TOKENS: token,
      SORTERRA_ALLOWED_ORIGINS: allowedOrigins.join(","),
      SORTERRA_ALLOWED_HOSTS: allowedHosts.join(","),
    },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const port = await new Promise<number>((resolve, reject) => {
    let seen = "";
    child.stdout?.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      const match = /http:\/\/127\.0\.0\.1:(\d+)/.exec(seen);
      if (match) resolve(Number(match[1]));
    });
    child.once("exit", (code) => reject(new Error(`sorterra-dev ended with ${code}: ${seen}`)));
  });
  return {
    port,
    token,
    async stop() {
      const ended = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await ended;
      rmSync(data, { recursive: true, force: true });
    },
  };
}

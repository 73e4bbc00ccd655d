// sorterra-dev's peak resident memory while it refuses a 300 MB JSON body: the client
// sends the whole body anyway, as fast as the connection takes it. The budget is the
// JSON body limit: whatever the body's size, the process may not grow beyond that.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { budgetLine } from "../budget-line.mjs";

const MiB = 1024 * 1024;
const BODY_BYTES = 300 * MiB;
const JSON_LIMIT_MIB = 8; // kMaxJsonBodyBytes in devbackend/http/body_limits.hpp
const TOKEN = "bench-token";

function peakRss(pid) {
  const match = /^VmHWM:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
  return Number(match[1]) * 1024;
}

async function startBackend(data) {
  const child = spawn("build/sorterra-dev", ["--port", "0", "--data", data], {
    env: { ...process.env, SORTERRA_TOKENS: TOKEN },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const port = await new Promise((resolve, reject) => {
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk.toString();
      const match = /http:\/\/127\.0\.0\.1:(\d+)/.exec(seen);
      if (match) resolve(Number(match[1]));
    });
    child.once("exit", (code) => reject(new Error(`sorterra-dev ended with ${code}: ${seen}`)));
  });
  return { child, port };
}

// Resolves when the socket takes more data again, or has closed.
function writable(socket) {
  return new Promise((next) => {
    const done = () => {
      socket.off("drain", done).off("close", done);
      next();
    };
    socket.on("drain", done).on("close", done);
  });
}

// Sends the head and then the body chunk by chunk until all is sent or the server
// closes; the answer's status line and how much of the body went out.
function sendOversized(port) {
  return new Promise((resolve) => {
    // Half-open: the server's end of sending (after its answer) does not stop ours.
    const socket = connect({ port, host: "127.0.0.1", allowHalfOpen: true });
    const chunk = Buffer.alloc(MiB, 0x20);
    let answer = "";
    let sent = 0;
    let finished = false;
    const finish = () => {
      if (finished) return;
      finished = true;
      socket.destroy();
      resolve({ status: answer.split("\r\n")[0], sentMiB: sent / MiB });
    };
    socket.on("data", (data) => (answer += data.toString("latin1")));
    socket.on("error", finish);
    socket.on("close", finish);
    socket.on("connect", async () => {
      socket.write(
        `POST /search HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nX-Sorterra-Token: ${TOKEN}\r\n` +
          `Content-Type: application/json\r\nContent-Length: ${BODY_BYTES}\r\n\r\n`,
      );
      while (sent < BODY_BYTES && !finished) {
        sent += chunk.length;
        if (!socket.write(chunk)) await writable(socket);
      }
      socket.end();
    });
  });
}

const data = mkdtempSync(join(tmpdir(), "sorterra-bench-"));
const { child, port } = await startBackend(data);
try {
  await fetch(`http://127.0.0.1:${port}/health`);
  const before = peakRss(child.pid);
  const result = await sendOversized(port);
  const health = await fetch(`http://127.0.0.1:${port}/health`);
  const after = peakRss(child.pid);
  const growth = (after - before) / MiB;
  console.log(`answer: ${result.status}; body sent before the server closed: ${result.sentMiB.toFixed(0)} MiB`);
  console.log(`peak RSS before ${(before / MiB).toFixed(1)} MiB, after ${(after / MiB).toFixed(1)} MiB; /health afterwards: ${health.status}`);
  budgetLine(
    "sorterra-dev peak RSS growth refusing a 300 MB body",
    growth,
    JSON_LIMIT_MIB,
    "MiB",
    `one refusal: peak ${(before / MiB).toFixed(0)} → ${(after / MiB).toFixed(0)} MiB (a fault would grow by the body)`,
  );
} finally {
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  await ended;
  rmSync(data, { recursive: true, force: true });
}

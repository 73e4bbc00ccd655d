// The X screen watched from before a program starts until it has settled (see
// screen_paint_watch.cpp): when each changed picture was taken and how many pixels it
// still differs from the settled screen.
import { spawn } from "node:child_process";

export function startScreenWatch(binary) {
  return new Promise((resolve, reject) => {
    const watch = spawn(binary, [], { stdio: ["pipe", "pipe", "inherit"] });
    let output = "";
    watch.stdout.on("data", (chunk) => {
      output += chunk.toString();
      if (output.startsWith("ready\n")) resolve(watch);
    });
    watch.on("error", reject);
  });
}

export function stopScreenWatch(watch) {
  return new Promise((resolve) => {
    let output = "";
    watch.stdout.removeAllListeners("data");
    watch.stdout.on("data", (chunk) => (output += chunk.toString()));
    watch.on("exit", () =>
      resolve(
        output
          .split("\n")
          .filter((line) => /^\d+ \d+$/.test(line))
          .map((line) => line.split(" ").map(BigInt))
          .map(([takenAt, differing]) => ({ takenAt, differing: Number(differing) })),
      ),
    );
    watch.stdin.end("end\n");
  });
}

// Times inputs to the screen: orvalen_x_damage_log reports every rectangle the X
// server draws, and an input's time to the screen is the first drawing after it.
// An input that drew nothing before the next one counts until that next one:
// leaving it out would trim exactly the slow tail.
import { spawn } from "node:child_process";
import { join } from "node:path";

// The largest rectangle a text field's caret draws; its blinking is nobody's input.
export const FIELD_CARET = { width: 3, height: 40 };

/** Starts logging the screen's drawing; resolves once the log watches. */
export function startDamageLog(buildDir) {
  return new Promise((resolve, reject) => {
    const log = spawn(join(buildDir, "bench", "orvalen_x_damage_log"), [], { stdio: ["pipe", "pipe", "inherit"] });
    let output = "";
    let ready = false;
    log.stdout.on("data", (chunk) => {
      output += chunk.toString();
      if (!ready && output.startsWith("ready\n")) {
        ready = true;
        resolve({ stop: () => stopDamageLog(log, () => output) });
      }
    });
    log.on("error", reject);
    log.on("exit", (code) => {
      if (!ready) reject(new Error(`orvalen_x_damage_log ended with ${code} before it watched`));
    });
  });
}

function stopDamageLog(log, output) {
  const stoppedAt = Date.now();
  return new Promise((resolve) => {
    log.on("exit", () => resolve({ drawings: parseDamage(output()), stoppedAt }));
    log.stdin.end("end\n");
  });
}

/** The log's lines as drawings: when (ms since the epoch) and where. */
export function parseDamage(text) {
  return text
    .split("\n")
    .filter((line) => /^\d+ -?\d+ -?\d+ \d+ \d+$/.test(line))
    .map((line) => line.split(" ").map(Number))
    .map(([micros, x, y, width, height]) => ({ at: micros / 1000, x, y, width, height }));
}

/**
 * For each input (sent at `at`, ms since the epoch, in order), the time from it to
 * the first drawing after it that is larger than a caret (a blinking one draws on
 * its own); when nothing was drawn before the next input, the time until that next
 * input, and for the last one until the log stopped (`stoppedAt`).
 */
export function timesToScreen(inputs, drawings, stoppedAt, caret = FIELD_CARET) {
  const seen = drawings.filter((drawing) => drawing.width > caret.width || drawing.height > caret.height);
  return inputs.map((input, index) => {
    const next = inputs[index + 1]?.at ?? stoppedAt;
    const first = seen.find((drawing) => drawing.at >= input.at && drawing.at < next);
    return (first?.at ?? next) - input.at;
  });
}

/**
 * Times to the screen of kinds of input taken in turns (say keystrokes and the
 * floor's repaints between them): all inputs in the order sent, each kind's times
 * given back in its own order.
 */
export function interleavedTimesToScreen(kinds, drawings, stoppedAt, caret = FIELD_CARET) {
  const inputs = Object.entries(kinds)
    .flatMap(([kind, sent]) => sent.map((input, index) => ({ at: input.at, kind, index })))
    .sort((a, b) => a.at - b.at);
  const times = timesToScreen(inputs, drawings, stoppedAt, caret);
  const byKind = Object.fromEntries(Object.entries(kinds).map(([kind, sent]) => [kind, new Array(sent.length)]));
  inputs.forEach((input, order) => (byKind[input.kind][input.index] = times[order]));
  return byKind;
}

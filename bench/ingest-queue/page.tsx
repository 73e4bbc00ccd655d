// The signed-in layout as the window shows it, fed by the benchmark's server, with a
// stand-in host that keeps the review drafts in memory (each message through JSON, as
// the bridge carries it). `window.ingestBench` runs the two passes of run.mjs.
import "@ui/theme/global.css";
import { createRoot } from "react-dom/client";
import { installFakeHost } from "@client/test-support/fake-host";
import { AppLayout } from "@ui/app/AppLayout";
import { Announcer } from "@ui/components/Announcer";
import { measureKeystrokes, type KeystrokeTimes } from "../kb-narrowing/keystrokes.mjs";

// The page and the backend come from the same server, so the backend port is the page's.
installFakeHost({
  connection: { localDirectPort: Number(location.port), email: "bench@example.com" },
  credential: "bench",
  drafts: {},
});
createRoot(document.getElementById("root")!).render(
  <Announcer>
    <AppLayout email="bench@example.com" />
  </Announcer>,
);

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
async function until<T>(what: string, probe: () => T | undefined, seconds = 300): Promise<T> {
  const deadline = performance.now() + seconds * 1000;
  for (;;) {
    const value = probe();
    if (value !== undefined) return value;
    if (performance.now() > deadline) throw new Error("timed out waiting for " + what);
    await pause(5);
  }
}
const navButton = (label: string) =>
  [...document.querySelectorAll<HTMLButtonElement>("nav button")].find((button) => button.textContent.trim() === label);
async function open(label: string, heading: string) {
  navButton(label)!.click();
  await until(heading, () => (document.querySelector("h1")?.textContent === heading ? true : undefined));
}
// The files the sidebar counts as waiting for review.
function reviewed(): number {
  const item = navButton("Wissen einspielen")!;
  const note = document.getElementById(item.getAttribute("aria-describedby") ?? "")?.textContent ?? "";
  return Number(/(\d+) zu prüfen/.exec(note)?.[1] ?? 0);
}
async function dropFiles(count: number) {
  await open("Wissen einspielen", "Wissen einspielen");
  const files = new DataTransfer();
  for (let n = 0; n < count; n++) files.items.add(new File(["Inhalt " + n], "datei-" + n + ".txt", { type: "text/plain" }));
  const zone = document.querySelector('[role="button"]')!;
  zone.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: files }));
}
async function showKnowledgeBase(units: number) {
  await open("Wissensdatenbank", "Wissensdatenbank");
  await until("the list", () => (document.querySelector("h1 + p")?.textContent === units + " Wissens-Einheiten" ? true : undefined));
}

export interface QueuePass {
  /** When each file was reviewed (ms on the page's clock), in order. */
  done: number[];
  started: number;
}

export interface KeystrokePass {
  idle: KeystrokeTimes;
  busy: KeystrokeTimes;
  /** Files reviewed when the keystrokes began and ended. */
  reviewedBefore: number;
  reviewedAfter: number;
}

declare global {
  interface Window {
    ingestBench: {
      queue(files: number, kbUnits: number): Promise<QueuePass>;
      keystrokes(files: number, kbUnits: number, query: string, rounds: number, paceMs: number): Promise<KeystrokePass>;
    };
  }
}

window.ingestBench = {
  // The files dropped at once, then the knowledge base shown while they are processed:
  // when each one is reviewed.
  async queue(files, kbUnits) {
    const started = performance.now();
    const done: number[] = [];
    // The note changes as the count does, in the render that follows each file's result.
    const note = () => document.getElementById(navButton("Wissen einspielen")!.getAttribute("aria-describedby") ?? "")!;
    const watch = new MutationObserver(() => {
      const now = reviewed();
      while (done.length < now) done.push(performance.now());
    });
    watch.observe(note(), { childList: true, characterData: true, subtree: true });
    await dropFiles(files);
    await showKnowledgeBase(kbUnits);
    await until("every file reviewed", () => (done.length >= files ? true : undefined));
    watch.disconnect();
    return { done, started };
  },
  // Keystrokes in the knowledge base's search with the queue idle, then while the
  // files are processed.
  async keystrokes(files, kbUnits, query, rounds, paceMs) {
    await showKnowledgeBase(kbUnits);
    const idle = await measureKeystrokes(query, rounds, paceMs);
    await dropFiles(files);
    await showKnowledgeBase(kbUnits);
    const reviewedBefore = reviewed();
    const busy = await measureKeystrokes(query, rounds, paceMs);
    return { idle, busy, reviewedBefore, reviewedAfter: reviewed() };
  },
};

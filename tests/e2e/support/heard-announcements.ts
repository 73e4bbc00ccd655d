// What a screen reader hears from the real window: the announcements that the AT-SPI
// listener tests/e2e/support/at-spi-events receives, in the order they came.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { repositoryRoot } from "./build-folder";
import { until } from "./webdriver";

export interface Said {
  said: string;
  live: "polite" | "assertive";
  event: string;
}

export interface AnnouncementListener {
  /** Everything said since the listener started. */
  readonly heard: readonly Said[];
  /** Waits until a text for which `matches` holds has been said, and answers it. */
  waitFor(what: string, matches: (text: string) => boolean): Promise<Said>;
  stop(): Promise<void>;
}

export async function listenForAnnouncements(env: NodeJS.ProcessEnv): Promise<AnnouncementListener> {
  const listener = spawn(join(repositoryRoot, "tests/e2e/support/at-spi-events"), [], { env });
  const heard: Said[] = [];
  let ready = false;
  let rest = "";
  listener.stdout.setEncoding("utf8").on("data", (chunk: string) => {
    const lines = (rest + chunk).split("\n");
    rest = lines.pop() ?? "";
    for (const line of lines.filter(Boolean)) {
      const entry = JSON.parse(line) as Partial<Said> & { ready?: boolean };
      if (entry.ready) ready = true;
      else if (entry.said !== undefined) heard.push(entry as Said);
    }
  });
  const ended = new Promise<void>((resolve) => listener.once("exit", () => resolve()));
  await until("the AT-SPI listener", async () => (ready ? true : undefined));
  return {
    heard,
    waitFor: (what, matches) => until(`"${what}" said`, async () => heard.find((entry) => matches(entry.said))),
    async stop() {
      listener.kill("SIGTERM");
      await ended;
    },
  };
}

// The ask view's conversations in the real window: kept across a change of view and a
// restart (against sorterra-dev, in the host's private file), exported as Markdown into
// the download folder and read back there, the folder opened through the desktop's
// opener; and an answer that goes on streaming while the user is in another view.
import { readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import type { ServerResponse } from "node:http";
import { afterAll, afterEach, beforeEach, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { installRecordingOpener } from "../support/recording-opener";
import { startScriptedBackend, wellBehaved } from "../support/scripted-backend";
import { clickButton } from "../support/sign-in";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { clearStoredToken } from "../support/stored-token";
import { until } from "../support/webdriver";

const questionsShown = `return [...document.querySelectorAll("ol[aria-label=Unterhaltung] > li")]
  .map((item) => ({ question: item.firstElementChild.textContent,
                    answer: item.querySelector("[aria-label=Antwort] > :last-child")?.textContent ?? "" }));`;
type Shown = { question: string; answer: string }[];

const invokeInPage = `
  const [command, args, done] = arguments;
  window.__ORVALEN_IPC__.invoke(command, args).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error: String(error) }));`;
type Invoked = { ok: boolean; value?: unknown; error?: string };

let app: RunningApp | undefined;
const homes: string[] = [];
// The token in studio.json signs each start in; one that another suite left in the
// session's Secret Service would win over it and be refused by this suite's backend.
beforeEach(() => clearStoredToken());
afterEach(async () => {
  await app?.stop();
  app = undefined;
});
afterAll(async () => {
  for (const home of homes) await removeHome(home);
});

async function ask(question: string) {
  const { session } = app!;
  await session.replaceText(await session.waitFor("input[aria-label=Frage]"), question);
  await clickButton(app!, "Fragen");
}

const answered = (count: number) =>
  until(`${count} answers`, async () => {
    const shown = await app!.session.execute<Shown>(questionsShown);
    const idle = await app!.session.execute<boolean>(
      "return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Fragen')",
    );
    return shown.length === count && idle ? shown : undefined;
  });

describe("a conversation with sorterra-dev", () => {
  let backend: DevBackend;
  afterAll(async () => backend?.stop());

  it("is kept across a change of view and a restart, and exported as Markdown where the notice says", async () => {
    backend = await startDevBackend("gespraech-token");
    const { home } = isolatedEnvironment();
    homes.push(home);
    const opened = installRecordingOpener(home, ["inode/directory"]);
    writeSettingsFile(home, { connection: { email: "lea@example.com", localDirectPort: backend.port, token: backend.token } });

    app = await startApp({}, home);
    await app.session.waitForText("System-Status");
    // Nothing the page names is a path: no folder opens before the host saved into
    // one, and a name that climbs lands in the download folder as a plain name.
    const invoke = (command: string, args: object) => app!.session.executeAsync<Invoked>(invokeInPage, command, args);
    expect(await invoke("downloads:open_folder", { path: "/etc" })).toMatchObject({ ok: false });
    expect(await invoke("conversations:keep", { backend: "x", account: "y", conversation: "../../x", exchange: { id: "e" } }))
      .toMatchObject({ ok: false });
    const { value: started } = await invoke("downloads:begin", { name: "../../.profile" });
    const { download } = started as { download: number };
    expect(await invoke("downloads:append", { download, bytes: "eA==" })).toEqual({ ok: true, value: null });
    expect(await invoke("downloads:finish", { download })).toEqual({
      ok: true,
      value: { path: join(home, "Downloads", "profile"), name: "profile" },
    });
    rmSync(join(home, "Downloads", "profile"));
    expect(opened()).toEqual([]);

    await clickButton(app, "Frag dein Wissen");
    await ask("Wie oft sollte man nachfassen?");
    await answered(1);
    await ask("Wie behandle ich Einwände?");
    const before = await answered(2);
    expect(before.map((each) => each.question)).toEqual(["Wie oft sollte man nachfassen?", "Wie behandle ich Einwände?"]);
    expect(before.every((each) => each.answer.trim() !== "")).toBe(true);

    // Another view and back: the same conversation, newest at the bottom.
    await clickButton(app, "Wissensdatenbank");
    await app.session.waitForText("Wissensdatenbank");
    await clickButton(app, "Frag dein Wissen");
    expect(await answered(2)).toEqual(before);

    // In the host's file, private to the user, bound to the backend and account.
    const file = join(home, "data", "com.orvalen.studio", "conversations.json");
    expect(statSync(file).mode & 0o777).toBe(0o600);
    expect(Object.keys(JSON.parse(readFileSync(file, "utf8")) as object)).toEqual([
      `http://127.0.0.1:${backend.port} lea@example.com`,
    ]);

    // A restart shows it again.
    await app.stop();
    app = await startApp({}, home);
    await app.session.waitForText("System-Status");
    await clickButton(app, "Frag dein Wissen");
    expect(await answered(2)).toEqual(before);
    await app.screenshot("ask-conversation");

    // Exported: the notice names the file the host saved, which holds the conversation.
    await clickButton(app, "Als Markdown exportieren");
    const notice = await until("the saved notice", async () => {
      const text = await app!.session.execute<string>(
        "return [...document.querySelectorAll('[role=status]')].map((n) => n.textContent).find((t) => t.startsWith('Gespeichert unter')) ?? ''",
      );
      return text === "" ? undefined : text;
    });
    const downloads = join(home, "Downloads");
    expect(readdirSync(downloads)).toEqual(["orvalen-unterhaltung.md"]);
    expect(notice).toBe("Gespeichert unter " + join(downloads, "orvalen-unterhaltung.md") + "Ordner öffnen");
    const markdown = readFileSync(join(downloads, "orvalen-unterhaltung.md"), "utf8");
    expect(markdown).toMatch(/^# Unterhaltung vom /);
    for (const { question, answer } of before) {
      expect(markdown).toContain("## " + question);
      expect(markdown).toContain(answer.trim().split("\n")[0]);
    }

    // Its folder, and only that, goes to the desktop's opener.
    await clickButton(app, "Ordner öffnen");
    await until("the folder opened", async () => (opened().length > 0 ? true : undefined));
    // GIO hands a program that takes files the folder's path.
    expect(opened()).toEqual([downloads]);
  }, 240_000);
});

describe("an answer while the user is elsewhere", () => {
  it("goes on streaming and is there, whole, on return", async () => {
    const answers = wellBehaved();
    let stream: ServerResponse | undefined;
    answers["/ask/stream"] = (_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      response.write('data: {"type":"token","text":"Nach drei "}\n\n');
      stream = response;
    };
    const backend = await startScriptedBackend(answers);
    const { home } = isolatedEnvironment();
    homes.push(home);
    try {
      writeSettingsFile(home, { connection: { email: "ben@example.com", localDirectPort: backend.port, token: "tok" } });
      app = await startApp({}, home);
      await app.session.waitForText("System-Status");
      await clickButton(app, "Frag dein Wissen");
      await ask("Wie oft nachfassen?");
      await app.session.waitForText("Nach drei");

      await clickButton(app, "Übersicht");
      await app.session.waitForText("System-Status");
      stream!.write('data: {"type":"token","text":"Tagen."}\n\n');
      stream!.end();
      // Kept by the host once complete, while the ask view is gone.
      const file = join(home, "data", "com.orvalen.studio", "conversations.json");
      await until("the answer kept", async () => {
        try {
          const kept = readFileSync(file, "utf8");
          return kept.includes('"Nach drei Tagen."') && kept.includes('"state":"answered"') ? true : undefined;
        } catch {
          return undefined;
        }
      });
      await clickButton(app, "Frag dein Wissen");
      expect(await answered(1)).toEqual([{ question: "Wie oft nachfassen?", answer: "Nach drei Tagen." }]);
    } finally {
      await backend.close();
    }
  }, 180_000);
});

describe("a long answer in the real window", () => {
  it("keeps its end in sight, stays where the user scrolled to, and follows again from \"zum Ende\"", async () => {
    const answers = wellBehaved();
    let stream: ServerResponse | undefined;
    answers["/ask/stream"] = (_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      response.flushHeaders();
      stream = response;
    };
    let lines = 0;
    const send = (count: number) => {
      for (let i = 0; i < count; i++) {
        lines += 1;
        stream!.write("data: " + JSON.stringify({ type: "token", text: `Zeile ${lines} der Antwort.\n` }) + "\n\n");
      }
    };
    const backend = await startScriptedBackend(answers);
    const { home } = isolatedEnvironment();
    homes.push(home);
    try {
      writeSettingsFile(home, { connection: { email: "kim@example.com", localDirectPort: backend.port, token: "tok" } });
      app = await startApp({}, home);
      const { session } = app;
      await session.waitForText("System-Status");
      await clickButton(app, "Frag dein Wissen");
      await ask("Wie oft nachfassen?");
      await until("the stream", async () => stream);
      // The last line shown, whether it is above the question row, and the view's place.
      const sight = () =>
        session.execute<{ last: string; inSight: boolean; top: number; toEnd: boolean }>(`
          const answer = document.querySelector("[aria-label=Antwort]");
          // The line that grows: after the last line break, where the caret stands.
          const box = [...answer.querySelectorAll("div")].at(-1).getBoundingClientRect();
          const row = document.querySelector("input[aria-label=Frage]").parentElement.getBoundingClientRect();
          const toEnd = [...document.querySelectorAll("button")].some((b) => b.textContent === "↓ zum Ende");
          return { last: (answer.textContent.match(/Zeile \\d+/g) ?? []).at(-1) ?? "", inSight: box.top >= 0 && box.bottom <= row.top,
                   top: document.querySelector("main").scrollTop, toEnd };`);
      const shows = (line: number) =>
        until(`line ${line} shown`, async () => {
          const now = await sight();
          return now.last === `Zeile ${line}` ? now : undefined;
        });

      send(120);
      expect(await shows(120)).toMatchObject({ inSight: true, toEnd: false });

      // The user pages up with the keyboard: the answer grows out of sight, the view stays.
      await session.execute("document.querySelector('main').focus()");
      await session.type(await session.find("main"), "\uE00E\uE00E");
      // Paging scrolls smoothly: the place counts once it has stopped moving.
      let before = -1;
      const away = await until("zum Ende offered, the view at rest", async () => {
        const now = await sight();
        const still = now.top === before;
        before = now.top;
        return now.toEnd && still ? now : undefined;
      });
      send(40);
      const grown = await shows(160);
      expect(grown).toMatchObject({ inSight: false, top: away.top });

      // "zum Ende": at the end again, and it follows the answer from there.
      await clickButton(app, "↓ zum Ende");
      expect(await until("back at the end", async () => ((await sight()).inSight ? true : undefined))).toBe(true);
      send(40);
      expect(await shows(200)).toMatchObject({ inSight: true, toEnd: false });
      stream!.end();
    } finally {
      await backend.close();
    }
  }, 180_000);
});

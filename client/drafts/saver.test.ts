import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DraftChange } from "@client/host/services/drafts";
import { DraftSaver } from "./saver";

const owner = { backend: "http://127.0.0.1:8800", account: "anna@orvalen.de" };

// A host whose answers the test gives: each message waits until answered.
function host() {
  const messages: { changes: DraftChange[]; answer: (failure?: string) => void }[] = [];
  const send = (_owner: unknown, changes: DraftChange[]) =>
    new Promise<void>((resolve, reject) =>
      messages.push({ changes, answer: (failure) => (failure === undefined ? resolve() : reject(failure)) }),
    );
  const ids = () => messages.map((message) => message.changes.map((change) => change.id));
  return { messages, send, ids };
}

describe("the draft saver", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("sends a burst of changes in one message, each item once with its latest draft", async () => {
    const fake = host();
    const saver = new DraftSaver(owner, { delayMs: 100, send: fake.send });
    saver.put("a", { n: 1 });
    saver.put("b", { n: 1 });
    await vi.advanceTimersByTimeAsync(50);
    saver.put("a", { n: 2 });
    saver.remove("c");
    expect(fake.messages).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(100);
    expect(fake.messages.map((message) => message.changes)).toEqual([
      [
        { id: "b", draft: { n: 1 } },
        { id: "a", draft: { n: 2 } },
        { id: "c", draft: null },
      ],
    ]);
  });

  it("sends what changed while a message was under way in the next one", async () => {
    const fake = host();
    const saver = new DraftSaver(owner, { delayMs: 0, send: fake.send });
    saver.put("a", { n: 1 });
    await vi.advanceTimersByTimeAsync(0);
    saver.put("a", { n: 2 });
    saver.put("b", { n: 1 });
    await vi.advanceTimersByTimeAsync(10);
    expect(fake.messages).toHaveLength(1);
    fake.messages[0].answer();
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.messages[1].changes).toEqual([
      { id: "a", draft: { n: 2 } },
      { id: "b", draft: { n: 1 } },
    ]);
  });

  it("splits what waits into messages of the greatest size, one change alone when it is larger", async () => {
    const fake = host();
    // {"text":"xxxx"} is 15 characters: two to a message.
    const saver = new DraftSaver(owner, { delayMs: 0, maxMessageCharacters: 40, send: fake.send });
    for (const id of ["a", "b", "c", "d"]) saver.put(id, { text: "xxxx" });
    saver.put("e", { text: "x".repeat(80) });
    for (let answered = 0; answered < 3; answered++) {
      await vi.advanceTimersByTimeAsync(0);
      fake.messages[answered].answer();
    }
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.ids()).toEqual([["a", "b"], ["c", "d"], ["e"]]);
  });

  it("tries a failed save again, later and later, says so meanwhile, and takes it back once saved", async () => {
    const fake = host();
    const heard: string[] = [];
    const saver = new DraftSaver(owner, {
      delayMs: 0,
      retryDelaysMs: [100, 1000],
      send: fake.send,
      onFailing: (reason) => heard.push(reason),
    });
    saver.put("a", { n: 1 });
    await vi.advanceTimersByTimeAsync(0);
    fake.messages[0].answer("Datenträger voll");
    await vi.advanceTimersByTimeAsync(99);
    expect(fake.messages).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    fake.messages[1].answer("Datenträger voll");
    // A change meanwhile waits for the next attempt, not for its own delay.
    saver.put("b", { n: 1 });
    await vi.advanceTimersByTimeAsync(999);
    expect(fake.messages).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(fake.ids()[2]).toEqual(["a", "b"]);
    fake.messages[2].answer();
    await vi.advanceTimersByTimeAsync(0);
    expect(heard).toEqual(["Datenträger voll", ""]);
  });

  it("flushes at once and settles once everything is saved, or once an attempt failed", async () => {
    const fake = host();
    const saver = new DraftSaver(owner, { delayMs: 10_000, retryDelaysMs: [100], send: fake.send });
    let settled = false;
    saver.put("a", { n: 1 });
    void saver.flush().then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.messages).toHaveLength(1);
    expect(settled).toBe(false);
    fake.messages[0].answer();
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);

    settled = false;
    saver.put("b", { n: 1 });
    void saver.flush().then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    fake.messages[1].answer("gesperrt");
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);
  });
});

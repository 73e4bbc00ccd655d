import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAnnounce, useWithdrawAnnouncement, type Announce, type Withdraw } from "./announce-context";
import { Announcer } from "./Announcer";

let announce: Announce;
let withdraw: Withdraw;
function Speaker() {
  announce = useAnnounce();
  withdraw = useWithdrawAnnouncement();
  return null;
}

const paragraphs = () => [...document.querySelectorAll("[data-live-region] p")];
const said = () => paragraphs().map((paragraph) => paragraph.textContent);

describe("the polite live region", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    render(
      <Announcer>
        <Speaker />
      </Announcer>,
    );
  });
  afterEach(() => vi.useRealTimers());
  const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));

  it("says a text as a paragraph of its own once the render has settled, and the same text again anew", async () => {
    act(() => announce("gespeichert"));
    expect(said()).toEqual([]);
    await wait(100);
    expect(said()).toEqual(["gespeichert"]);
    const first = paragraphs()[0];

    act(() => announce("gespeichert"));
    await wait(100);
    expect(said()).toEqual(["gespeichert"]);
    expect(paragraphs()[0]).not.toBe(first);
  });

  it("says results that come together each once, in turn, and leaves the last ones behind", async () => {
    act(() => {
      announce("a.txt: ✓ 1 Einheit in der Knowledge Base.", "f1");
      announce("b.txt: ✓ 2 Einheiten in der Knowledge Base.", "f2");
    });
    await wait(100);
    expect(said()).toEqual(["a.txt: ✓ 1 Einheit in der Knowledge Base.", "b.txt: ✓ 2 Einheiten in der Knowledge Base."]);
    act(() => announce("3 Wissens-Einheiten"));
    await wait(100);
    expect(said()).toEqual(["3 Wissens-Einheiten"]);
  });

  it("never says what was withdrawn before its time, and only that", async () => {
    act(() => {
      announce("a.txt: ✓ 1 Einheit in der Knowledge Base.", "f1");
      announce("b.txt: ✓ 2 Einheiten in der Knowledge Base.", "f2");
    });
    act(() => withdraw("f1"));
    act(() => withdraw("f3"));
    await wait(100);
    expect(said()).toEqual(["b.txt: ✓ 2 Einheiten in der Knowledge Base."]);

    act(() => withdraw("f2"));
    await wait(500);
    expect(said()).toEqual(["b.txt: ✓ 2 Einheiten in der Knowledge Base."]);
  });
});

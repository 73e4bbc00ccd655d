import { describe, expect, it } from "vitest";
import { keepDroppedFilesInPage } from "./keep-dropped-files-in-page";

function dragEvent(type: string, types: string[]): Event {
  const event = new Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, "dataTransfer", { value: { types } });
  return event;
}

describe("keepDroppedFilesInPage", () => {
  const target = new EventTarget() as unknown as Window;
  keepDroppedFilesInPage(target);

  it.each([
    ["dragover", ["Files"], true],
    ["drop", ["Files"], true],
    ["drop", ["text/plain"], false],
    ["dragover", [], false],
  ])("%s carrying %j is kept from the web view: %s", (type, types, kept) => {
    const event = dragEvent(type, types);
    target.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(kept);
  });
});

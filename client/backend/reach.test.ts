import { failed } from "@client/test-support/failures";
import { describe, expect, it } from "vitest";
import { reach, unreachableText } from "./reach";

describe("reach", () => {
  it("turns the engine's network failure into a German text naming the address", async () => {
    // Nothing listens on the discard port of this machine.
    await expect(reach("http://127.0.0.1:9", "/health")).rejects.toMatchObject(failed(unreachableText("http://127.0.0.1:9")));
    expect(unreachableText("http://127.0.0.1:9")).toMatch(/^Backend unter http:\/\/127\.0\.0\.1:9 nicht erreichbar\./);
  });
});

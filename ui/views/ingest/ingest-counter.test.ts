import { describe, expect, it } from "vitest";
import { createCounter } from "./ingest-counter";

describe("createCounter", () => {
  it("starts at 1 and counts every call", () => {
    const next = createCounter();
    expect([next(), next(), next()]).toEqual([1, 2, 3]);
  });

  it("gives each counter its own count", () => {
    const first = createCounter();
    first();
    expect(createCounter()()).toBe(1);
  });
});

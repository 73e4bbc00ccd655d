import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup } from "@testing-library/react";
import { VIEW_FAILED, ViewErrorBoundary } from "./ViewErrorBoundary";

afterEach(cleanup);

// Throws while drawing as long as `broken.now` is set; counts what it typed.
const broken = { now: true };
function Fragile({ name }: { name: string }) {
  const [clicks, setClicks] = useState(0);
  if (broken.now) throw new TypeError("Cannot read properties of undefined (reading 'length')");
  return (
    <button type="button" onClick={() => setClicks(clicks + 1)}>
      {name + " " + clicks}
    </button>
  );
}

function Counter() {
  const [clicks, setClicks] = useState(0);
  return (
    <button type="button" onClick={() => setClicks(clicks + 1)}>
      {"Zähler " + clicks}
    </button>
  );
}

describe("a view that throws while drawing", () => {
  // React reports the caught error on the console; that is expected here.
  const quiet = () => vi.spyOn(console, "error").mockImplementation(() => {});

  it("shows the notice with the failure in its place, and its neighbour keeps working", async () => {
    quiet();
    broken.now = true;
    render(
      <>
        <section aria-label="links">
          <ViewErrorBoundary>
            <Fragile name="Ansicht" />
          </ViewErrorBoundary>
        </section>
        <section aria-label="rechts">
          <ViewErrorBoundary>
            <Counter />
          </ViewErrorBoundary>
        </section>
      </>,
    );
    const left = within(screen.getByRole("region", { name: "links" }));
    expect(left.getByRole("alert").textContent).toContain(VIEW_FAILED);
    expect(left.getByRole("alert").textContent).toContain("reading 'length'");
    expect(left.getByRole("button").textContent).toBe("Neu laden");

    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Zähler 0" }));
    expect(screen.getByRole("button", { name: "Zähler 1" })).toBeTruthy();
  });

  it('"Neu laden" creates the view anew; a view that throws again shows the notice again', async () => {
    quiet();
    broken.now = true;
    render(
      <ViewErrorBoundary>
        <Fragile name="Ansicht" />
      </ViewErrorBoundary>,
    );
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Neu laden" }));
    expect(screen.getByRole("alert").textContent).toContain(VIEW_FAILED);

    broken.now = false;
    await user.click(screen.getByRole("button", { name: "Neu laden" }));
    expect(screen.queryByRole("alert")).toBeNull();
    await user.click(screen.getByRole("button", { name: "Ansicht 0" }));
    expect(screen.getByRole("button", { name: "Ansicht 1" })).toBeTruthy();
  });
});

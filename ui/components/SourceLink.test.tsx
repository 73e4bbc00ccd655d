// A unit's source on a card: its place in the file as the backend names it, and
// "Quelle öffnen" while this machine's host knows the file unchanged.
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { installFakeHost, type FakeHost } from "@client/test-support/fake-host";
import { SourceLink } from "./SourceLink";

const unit = (id: string, source: Record<string, unknown>): KnowledgeUnit => ({ id, kind: "fakt", text: "Text " + id, source });

// A host that knows the files of some units, in the given states.
function hostKnowing(states: Record<string, string>): FakeHost {
  const host = installFakeHost();
  host.commands.set("sources:status", (args) => {
    const answer: Record<string, unknown> = {};
    for (const id of args.units as string[]) {
      if (states[id]) answer[id] = { source: "s-" + id, name: id + ".pdf", state: states[id] };
    }
    return answer;
  });
  host.commands.set("sources:open", () => null);
  return host;
}

const calls = (host: FakeHost, command: string) => host.calls.filter((call) => call.command === command);

describe("the source on a card", () => {
  it("opens a PDF the host knows at the page the backend named", async () => {
    const host = hostKnowing({ u1: "present" });
    render(<SourceLink unit={unit("u1", { source_name: "plan.pdf", page: 3 })} />);
    expect(screen.getByText("S. 3")).toBeDefined();
    await userEvent.click(await screen.findByRole("button", { name: "Quelle öffnen" }));
    expect(calls(host, "sources:open").map((call) => call.args)).toEqual([{ unit: "u1", page: 3 }]);
  });

  it("opens other files at their start and shows any position as sent", async () => {
    const host = hostKnowing({ u2: "present" });
    render(<SourceLink unit={unit("u2", { source_name: "vortrag.mp4", page: 2, position: " 12:40 " })} />);
    expect(screen.getByText("S. 2 · 12:40")).toBeDefined();
    await userEvent.click(await screen.findByRole("button", { name: "Quelle öffnen" }));
    expect(calls(host, "sources:open").map((call) => call.args)).toEqual([{ unit: "u2" }]);
  });

  it("says that the file moved or changed instead of offering it", async () => {
    hostKnowing({ gone: "moved", edited: "changed" });
    render(
      <>
        <SourceLink unit={unit("gone", { source_name: "a.pdf" })} />
        <SourceLink unit={unit("edited", { source_name: "b.pdf" })} />
      </>,
    );
    expect(await screen.findByText("Datei verschoben oder gelöscht")).toBeDefined();
    expect(await screen.findByText("Datei seit dem Einspielen geändert")).toBeDefined();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("asks the host once for all the cards that appear together", async () => {
    const host = hostKnowing({ a: "present", b: "present" });
    render(
      <>
        {["a", "b", "c"].map((id) => (
          <SourceLink key={id} unit={unit(id, { source_name: id + ".txt" })} />
        ))}
      </>,
    );
    await waitFor(() => expect(screen.getAllByRole("button", { name: "Quelle öffnen" })).toHaveLength(2));
    expect(calls(host, "sources:status").map((call) => call.args)).toEqual([{ units: ["a", "b", "c"] }]);
  });

  it("names why opening failed, and looks at the file again", async () => {
    const states: Record<string, string> = { u3: "present" };
    const host = hostKnowing(states);
    host.failures.set("sources:open", "Die Datei ist nicht mehr an ihrem Ort (verschoben oder gelöscht).");
    render(<SourceLink unit={unit("u3", { source_name: "c.pdf" })} />);
    const open = await screen.findByRole("button", { name: "Quelle öffnen" });
    states.u3 = "moved";
    await userEvent.click(open);
    expect((await screen.findByRole("alert")).textContent).toBe(
      "Quelle ließ sich nicht öffnen: Die Datei ist nicht mehr an ihrem Ort (verschoben oder gelöscht).",
    );
    expect(await screen.findByText("Datei verschoben oder gelöscht")).toBeDefined();
  });

  it("shows nothing of its own for a backend that sends no place, outside the host", () => {
    const { container } = render(<SourceLink unit={unit("u4", { source_name: "d.pdf" })} />);
    expect(container.innerHTML).toBe("");
  });
});

// The overview against a misbehaving backend: each figure that can be shown is
// shown, and no message appears.
import { render, screen, waitFor } from "@testing-library/react";
import { expect, it } from "vitest";
import { manyUnits, neverAnswer } from "@client/test-support/bad-answers";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath } from "@ui/test-support/backend";
import { OverviewView } from "./OverviewView";
import { aDiagnostics } from "@ui/test-support/diagnostics";

const DIAGNOSTICS = aDiagnostics({ dragdrop_logins: 1 });

const backend = backendForEachTest(answerJson({}));

const figures = () =>
  ["Wissens-Einheiten", "Quellen", "Backend"].map((label) => {
    const [, value, hint] = [...screen.getByText(label).parentElement!.parentElement!.children].map((child) => child.textContent);
    return [label, value, hint];
  });

it("counts at least the first 500 of 100,000 units sent for every page, and shows the panel while the health probe is never answered", async () => {
  backend().route = byPath({
    "/health": neverAnswer,
    "/diagnostics": answerJson(DIAGNOSTICS),
    "/curate": answerJson(manyUnits(100_000)),
  });
  installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
  render(<OverviewView email="anna@orvalen.de" onNavigate={() => {}} />);

  // Sending and parsing the 100,000 twice takes a while; a generous deadline, no speed claim.
  await waitFor(() => expect(figures()[0][2]).toBe("nicht vollständig gezählt"), { timeout: 30_000 });
  expect(figures()).toEqual([
    ["Wissens-Einheiten", "500+", "nicht vollständig gezählt"],
    ["Quellen", "50+", "nicht vollständig gezählt"],
    ["Backend", "…", "Verbindung wird geprüft"],
  ]);
  expect(screen.getByRole("status").textContent).toMatch(/^Nur die ersten 500 Wissens-Einheiten sind geladen: Sorterra schickte ab Nr\. 501/);
  await waitFor(() => expect(screen.queryByRole("region", { name: "System-Status" })).not.toBeNull());
  expect(screen.queryByRole("alert")).toBeNull();
}, 60_000);

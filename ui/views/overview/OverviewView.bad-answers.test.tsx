// The overview against a misbehaving backend: each figure that can be shown is
// shown, and no message appears.
import { render, screen, waitFor } from "@testing-library/react";
import { expect, it } from "vitest";
import { manyUnits, neverAnswer } from "@client/backend/test-bad-answers";
import { answerJson } from "@client/backend/test-server";
import { installFakeHost } from "@client/settings/test-host";
import { backendForEachTest, byPath } from "@ui/components/test-backend";
import { OverviewView } from "./OverviewView";
import { aDiagnostics } from "./test-diagnostics";

const DIAGNOSTICS = aDiagnostics({ dragdrop_logins: 1 });

const backend = backendForEachTest(answerJson({}));

const figures = () =>
  ["Wissens-Einheiten", "Quellen", "Backend"].map((label) => {
    const [, value, hint] = [...screen.getByText(label).parentElement!.parentElement!.children].map((child) => child.textContent);
    return [label, value, hint];
  });

it("counts 1000 of 100,000 listed units and shows the panel while the health probe is never answered", async () => {
  backend().route = byPath({
    "/health": neverAnswer,
    "/diagnostics": answerJson(DIAGNOSTICS),
    "/curate": answerJson(manyUnits(100_000)),
  });
  installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
  render(<OverviewView email="anna@orvalen.de" onNavigate={() => {}} />);

  // Sending and parsing the 100,000 takes a while; a generous deadline, no speed claim.
  await waitFor(() => expect(figures()[0][1]).toBe("1000"), { timeout: 30_000 });
  expect(figures()).toEqual([
    ["Wissens-Einheiten", "1000", "in der Knowledge Base"],
    ["Quellen", "50", "eingespielte Dateien"],
    ["Backend", "…", "Verbindung wird geprüft"],
  ]);
  await waitFor(() => expect(screen.queryByRole("region", { name: "System-Status" })).not.toBeNull());
  expect(screen.queryByRole("alert")).toBeNull();
}, 60_000);

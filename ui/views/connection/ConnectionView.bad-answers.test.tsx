// The connection view against a misbehaving backend: a clear result line, and the
// view stays usable.
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { NOT_JSON } from "@client/backend";
import { neverAnswer } from "@client/test-support/bad-answers";
import { answerJson, answerText, type Route } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, HEALTH } from "@ui/test-support/backend";
import { ConnectionView } from "./ConnectionView";

const backend = backendForEachTest(answerJson(HEALTH));

const tokenField = () => screen.getByLabelText<HTMLInputElement>("Sorterra-Token (X-Sorterra-Token)");
const testButton = () => screen.getByRole("button", { name: "Verbindung testen" });

async function renderConnection(health: Route) {
  backend().route = health;
  const host = installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok" });
  render(<ConnectionView />);
  await waitFor(() => expect(tokenField().value).toBe("tok"));
  return { host, user: userEvent.setup() };
}

describe("the connection test against a misbehaving backend", () => {
  it("shows a health answer that is not JSON as a failure", async () => {
    const { user } = await renderConnection(answerText("<html>Wartung</html>", 200));
    await user.click(testButton());
    expect(await screen.findByText("Fehler: " + NOT_JSON)).toBeTruthy();
  });

  it("goes on saving and testing while a probe is never answered", async () => {
    let probes = 0;
    const { host, user } = await renderConnection((request, response) => {
      if (request.url !== "/health") return answerJson([])(request, response);
      return (probes++ === 0 ? neverAnswer : answerJson(HEALTH))(request, response);
    });
    await user.click(testButton());
    expect(await screen.findByText("Teste…")).toBeTruthy();

    await user.type(tokenField(), "-neu");
    await waitFor(() => expect(host.credential).toBe("tok-neu"));
    expect(screen.getByText("gespeichert ✓")).toBeTruthy();

    await user.click(testButton());
    expect(await screen.findByText("OK · sorterra 1.4.0 · Sink sqlite · Tokens 2")).toBeTruthy();
    expect(probes).toBe(2);
  });
});

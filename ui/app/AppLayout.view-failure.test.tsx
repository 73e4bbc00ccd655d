// A view that throws stays inside its own frame: the sidebar and every other view
// go on working, and choosing the view again creates it anew.
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, it, vi } from "vitest";
import { answerJson } from "@client/test-support/backend-server";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest, byPath, HEALTH } from "@ui/test-support/backend";
import { VIEW_FAILED } from "@ui/components/ViewErrorBoundary";
import { AppLayout } from "./AppLayout";

const askBroken = vi.hoisted(() => ({ now: true }));
vi.mock("@ui/views/ask/AskView", () => ({
  AskView: () => {
    if (askBroken.now) throw new Error("kaputt");
    return <h1>Frag dein Wissen</h1>;
  },
}));

const backend = backendForEachTest(byPath({ "/health": answerJson(HEALTH), "/curate": answerJson([]) }));

it("keeps the navigation and the other views working around a view that throws", async () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  installFakeHost({ connection: { email: "anna@orvalen.de", localDirectPort: backend().port }, credential: "tok" });
  render(<AppLayout />);
  const user = userEvent.setup();
  const nav = within(screen.getByRole("navigation"));

  await user.click(nav.getByRole("button", { name: "Frag dein Wissen" }));
  expect(screen.getByRole("main").textContent).toContain(VIEW_FAILED);
  expect(within(screen.getByRole("main")).getByRole("button", { name: "Neu laden" })).toBeTruthy();

  await user.click(nav.getByRole("button", { name: "Wissensdatenbank" }));
  await waitFor(() => expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Wissensdatenbank"));
  expect(screen.queryByText(VIEW_FAILED)).toBeNull();

  askBroken.now = false;
  await user.click(nav.getByRole("button", { name: "Frag dein Wissen" }));
  expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Frag dein Wissen");
});

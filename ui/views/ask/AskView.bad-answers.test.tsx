// The ask view against a misbehaving backend: a clear message, and the next
// question is answered.
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { CONNECTION_BROKEN, EVENT_TOO_LARGE } from "@client/backend";
import { breakOffAfter, endlessEvent } from "@client/test-support/bad-answers";
import { answerText, type Route } from "@client/test-support/backend-server";
import { ConversationKeeper } from "@client/conversation";
import { installFakeHost } from "@client/test-support/fake-host";
import { backendForEachTest } from "@ui/test-support/backend";
import { AskView } from "./AskView";

const backend = backendForEachTest(answerText("", 404));

const firstPiece = 'data: {"type":"token","text":"Nach drei "}\n\n';
const endsWith =
  (text: string): Route =>
  (_request, response) => {
    response.writeHead(200, { "Content-Type": "text/event-stream" });
    response.end(text);
  };
const answersWell = endsWith('data: {"type":"token","text":"Alle drei Tage."}\n\n');

async function renderView() {
  const keeper = new ConversationKeeper();
  render(<AskView keeper={keeper} />);
  await waitFor(() => expect(keeper.current().loading).toBe(false));
}

const field = () => screen.getByRole<HTMLInputElement>("textbox", { name: "Frage" });
const askButton = () => screen.getByRole<HTMLButtonElement>("button", { name: /^(Fragen|…)$/ });
// The latest answer's card and alert.
const answerCard = () => screen.queryAllByRole("region", { name: "Antwort" }).at(-1) ?? null;
const alertText = () => screen.queryAllByRole("alert").at(-1)?.textContent;

const sourcesFirst = 'data: {"type":"sources","sources":[{"id":"u1","kind":"fakt","text":"Alle drei Tage nachfassen."}]}\n\n';

describe("an answer that breaks off", () => {
  it.each<[string, () => Route, string]>([
    ["a stream that breaks off after the first piece", () => breakOffAfter(sourcesFirst + firstPiece), CONNECTION_BROKEN],
    // How the web view reports a break: the body just ends, here inside an event.
    ["a stream that ends inside an event", () => endsWith(sourcesFirst + firstPiece + 'data: {"type":"token","te'), CONNECTION_BROKEN],
    ["an event stream of 50 MB without a blank line", () => endlessEvent(sourcesFirst + firstPiece, 50 * 1000 * 1000).route, EVENT_TOO_LARGE],
  ])("%s: keeps what arrived with the notice under it, and the next question is answered", async (_case, bad, message) => {
    let answer = bad();
    backend().route = (request, response) => answer(request, response);
    installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok", conversations: {} });
    await renderView();
    const user = userEvent.setup();

    await user.type(field(), "Wie oft nachfassen?{Enter}");
    // Generous: the 50 MB case streams 16 MB before it gives up.
    await waitFor(() => expect(alertText()).toBe(message), { timeout: 30_000 });
    expect(within(answerCard()!).getByText("Nach drei")).toBeTruthy();
    expect(within(screen.getByRole("region", { name: "Quellen" })).getByText("Alle drei Tage nachfassen.")).toBeTruthy();
    // The notice stands under the answer, not in its place.
    expect(answerCard()!.compareDocumentPosition(screen.getByRole("alert")) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(askButton().disabled).toBe(false);

    answer = answersWell;
    await user.click(askButton());
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    // The next answer comes below, whole; the broken one stays with its notice.
    expect(within(answerCard()!).getByText("Alle drei Tage.")).toBeTruthy();
    expect(screen.getAllByRole("alert")).toHaveLength(1);
  }, 60_000);

  it("that breaks off before anything arrived shows the notice alone", async () => {
    backend().route = breakOffAfter("");
    installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok", conversations: {} });
    await renderView();
    await userEvent.setup().type(field(), "Wie oft nachfassen?{Enter}");
    await waitFor(() => expect(alertText()).toBe(CONNECTION_BROKEN));
    expect(answerCard()).toBeNull();
  });

  it("that carries an error event still shows the notice alone", async () => {
    backend().route = endsWith(firstPiece + 'data: {"type":"error","error":"Ollama antwortet nicht"}\n\n');
    installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok", conversations: {} });
    await renderView();
    await userEvent.setup().type(field(), "Wie oft nachfassen?{Enter}");
    await waitFor(() => expect(alertText()).toBe("Ollama antwortet nicht"));
    expect(answerCard()).toBeNull();
  });
});

describe("sources of which one cannot be read", () => {
  it("shows the others and says one was left out", async () => {
    const sources = [{ id: "u1", kind: "fakt", text: "Lesbar." }, { id: "u2", kind: "fakt", text: 7 }];
    backend().route = endsWith("data: " + JSON.stringify({ type: "sources", sources }) + "\n\n" + firstPiece);
    installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok", conversations: {} });
    await renderView();
    await userEvent.setup().type(field(), "Wie oft nachfassen?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    expect(within(screen.getByRole("region", { name: "Quellen" })).getByText("Lesbar.")).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe(
      "Sorterra hat 1 Eintrag in unerwarteter Form geschickt; er wird nicht gezeigt: sources[1].text ist kein Text",
    );
  });
});

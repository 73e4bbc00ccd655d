import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ServerResponse } from "node:http";
import { describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { answerText, type Route } from "@client/backend/test-server";
import { installFakeHost } from "@client/settings/test-host";
import { backendForEachTest } from "@ui/components/test-backend";
import { AskView } from "./AskView";

// An answer stream the test writes event by event.
interface AnswerStream {
  route: Route;
  /** Resolves once the request has arrived and the stream is open. */
  opened: Promise<void>;
  send(event: Record<string, unknown>): void;
  end(): void;
}

function answerStream(): AnswerStream {
  let response: ServerResponse | undefined;
  let open = () => {};
  const opened = new Promise<void>((resolve) => (open = resolve));
  return {
    route: (_request, answer) => {
      answer.writeHead(200, { "Content-Type": "text/event-stream" });
      answer.flushHeaders();
      response = answer;
      open();
    },
    opened,
    send: (event) => response!.write("data: " + JSON.stringify(event) + "\n\n"),
    end: () => response!.end(),
  };
}

// Answers every question at once with these events.
const answeredWith =
  (...events: Record<string, unknown>[]): Route =>
  (_request, response) => {
    response.writeHead(200, { "Content-Type": "text/event-stream" });
    response.end(events.map((event) => "data: " + JSON.stringify(event) + "\n\n").join(""));
  };

const SOURCES: KnowledgeUnit[] = [
  {
    id: "s1",
    kind: "regel",
    text: "Nach drei Tagen nachfassen.",
    question: "Wie oft nachfassen?",
    source: { source_name: "Leitfaden.pdf" },
  },
  { id: "s2", kind: "fakt", text: "Einwände sind Fragen.", question: null },
];

const backend = backendForEachTest(answerText("", 404));

function renderAsk(route: Route, credential = "tok") {
  backend().route = route;
  installFakeHost({ connection: { localDirectPort: backend().port }, credential });
  const view = render(<AskView />);
  return { view, user: userEvent.setup() };
}

const field = () => screen.getByRole<HTMLInputElement>("textbox", { name: "Frage" });
const askButton = () => screen.getByRole<HTMLButtonElement>("button", { name: /^(Fragen|…)$/ });
const samples = () => screen.queryAllByRole("button", { name: /^Wie / }).map((button) => button.textContent);
const answerCard = () => screen.queryByRole("region", { name: "Antwort" });
const shownAnswer = () => within(answerCard()!).getByText("Antwort aus deinem Wissen").parentElement!.nextElementSibling!;
// The heading's drawn capitals are hidden too.
const caret = () => answerCard()?.querySelector("[aria-hidden='true']:not(.caps-drawn)") ?? null;
const sourceBoxes = () => {
  const list = screen.queryByRole("region", { name: "Quellen" });
  return list ? [...list.children[1].children].map((box) => [...box.children].map((line) => line.textContent)) : [];
};
const alertText = () => screen.queryByRole("alert")?.textContent;
const questionsSent = () => backend().requests.map((request) => [request.url, JSON.parse(request.body.toString()) as unknown]);

describe("before the first question", () => {
  it("shows the title, the subtitle and the three samples, and asks nothing for blanks", async () => {
    const { user } = renderAsk(answeredWith());
    expect(screen.getByRole("heading").textContent).toBe("Frag dein Wissen");
    expect(screen.getByText("ausschließlich").tagName).toBe("B");
    expect(screen.getByText("ausschließlich").parentElement!.textContent).toBe(
      "Stell eine Frage — die Antwort kommt ausschließlich aus deiner Wissensdatenbank (mit Quellen). Alles lokal.",
    );
    expect(samples()).toEqual([
      "Wie oft sollte man nachfassen?",
      "Wie baue ich ein dupliziertes Team auf?",
      "Wie behandle ich Einwände?",
    ]);
    expect(field().placeholder).toBe("z. B. Wie oft nachfassen?");
    expect(askButton().disabled).toBe(true);

    await user.type(field(), "   {Enter}");
    expect(askButton().disabled).toBe(true);
    expect(answerCard()).toBeNull();
    expect(samples()).toHaveLength(3);
    expect(backend().requests).toEqual([]);
  });
});

describe("a streamed answer", () => {
  it("grows piece by piece with the caret, lists the sources, and ends without the caret", async () => {
    const stream = answerStream();
    const { user } = renderAsk(stream.route);
    await user.click(screen.getByRole("button", { name: "Wie oft sollte man nachfassen?" }));

    expect(field().value).toBe("Wie oft sollte man nachfassen?");
    expect(samples()).toEqual([]);
    // The sample went with its focus: the question takes it.
    expect(document.activeElement).toBe(field());
    expect(shownAnswer().textContent).toBe("");
    expect(caret()).not.toBeNull();
    expect(askButton().textContent).toBe("…");
    expect(askButton().disabled).toBe(true);
    expect(askButton().getAttribute("aria-busy")).toBe("true");

    await stream.opened;
    expect(questionsSent()).toEqual([["/ask/stream", { question: "Wie oft sollte man nachfassen?" }]]);
    stream.send({ type: "sources", sources: SOURCES });
    await waitFor(() => expect(screen.queryByText("Quellen (2)")).not.toBeNull());
    for (const [piece, sofar] of [
      ["Alle ", "Alle "],
      ["drei  Tage", "Alle drei  Tage"],
      ["\nnachfassen.", "Alle drei  Tage\nnachfassen."],
    ]) {
      stream.send({ type: "token", text: piece });
      await waitFor(() => expect(shownAnswer().textContent).toBe(sofar));
      expect(caret()).not.toBeNull();
    }
    expect(sourceBoxes()).toEqual([
      ["Leitfaden.pdf", "Wie oft nachfassen?", "Nach drei Tagen nachfassen."],
      ["Einwände sind Fragen."],
    ]);

    stream.end();
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    expect(caret()).toBeNull();
    expect(askButton().disabled).toBe(false);
    expect(shownAnswer().textContent).toBe("Alle drei  Tage\nnachfassen.");
    expect(samples()).toEqual([]);
  });

  it("sends a typed question trimmed on Enter and leaves the field as typed", async () => {
    const { user } = renderAsk(answeredWith({ type: "token", text: "Drei Tage." }));
    await user.type(field(), "  Wie oft?  {Enter}");

    await waitFor(() => expect(shownAnswer().textContent).toBe("Drei Tage."));
    expect(questionsSent()).toEqual([["/ask/stream", { question: "Wie oft?" }]]);
    expect(field().value).toBe("  Wie oft?  ");
  });

  it("leaves the card with its heading alone when no text comes", async () => {
    const { user } = renderAsk(answeredWith({ type: "sources", sources: [] }));
    await user.type(field(), "Wie oft?");
    await user.click(askButton());
    // The button is disabled while the answer comes: the question takes its focus.
    expect(document.activeElement).toBe(field());

    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    expect(shownAnswer().textContent).toBe("");
    expect(caret()).toBeNull();
    expect(screen.queryByRole("region", { name: "Quellen" })).toBeNull();
  });

  it("replaces the sources with each list that arrives", async () => {
    const { user } = renderAsk(
      answeredWith({ type: "sources", sources: SOURCES }, { type: "sources", sources: [SOURCES[1]] }),
    );
    await user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    expect(screen.getByText("Quellen (1)")).toBeTruthy();
    expect(sourceBoxes()).toEqual([["Einwände sind Fragen."]]);
  });

  it("replaces the previous answer and its sources with the next question", async () => {
    const { user } = renderAsk(answeredWith({ type: "sources", sources: SOURCES }, { type: "token", text: "Eins." }));
    await user.type(field(), "Erste?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    expect(sourceBoxes()).toHaveLength(2);

    const stream = answerStream();
    backend().route = stream.route;
    await user.click(askButton());
    expect(shownAnswer().textContent).toBe("");
    expect(caret()).not.toBeNull();
    expect(sourceBoxes()).toEqual([]);

    await stream.opened;
    stream.send({ type: "token", text: "Zwei." });
    await waitFor(() => expect(shownAnswer().textContent).toBe("Zwei."));
    stream.end();
  });

  it("asks one question at a time", async () => {
    const stream = answerStream();
    const { user } = renderAsk(stream.route);
    await user.type(field(), "Erste?{Enter}");
    await stream.opened;
    await user.type(field(), "{Enter}");
    await user.click(askButton());

    stream.end();
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    expect(questionsSent()).toEqual([["/ask/stream", { question: "Erste?" }]]);
  });
});

describe("a failed question", () => {
  it("hides the answer that had arrived and shows only the notice", async () => {
    const stream = answerStream();
    const { user } = renderAsk(stream.route);
    await user.type(field(), "Wie oft?{Enter}");
    await stream.opened;
    stream.send({ type: "sources", sources: SOURCES });
    stream.send({ type: "token", text: "Teil" });
    await waitFor(() => expect(shownAnswer().textContent).toBe("Teil"));

    stream.send({ type: "error", error: "Modell fehlt" });
    stream.end();
    await waitFor(() => expect(alertText()).toBe("Modell fehlt"));
    expect(answerCard()).toBeNull();
    expect(screen.queryByRole("region", { name: "Quellen" })).toBeNull();
    expect(screen.queryByText("Teil")).toBeNull();
    expect(askButton().disabled).toBe(false);
  });

  it.each<[string, Route, string, string]>([
    ["the backend's own text", answerText("Sorterra überlastet", 500), "tok", "Sorterra überlastet"],
    ["the status when the backend says nothing", answerText("", 503), "tok", "Frage fehlgeschlagen (HTTP 503)"],
    ["the missing token", answeredWith(), "", "Nicht angemeldet (kein Token)."],
  ])("shows %s", async (_case, route, credential, message) => {
    const { user } = renderAsk(route, credential);
    await user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(alertText()).toBe(message));
    expect(answerCard()).toBeNull();
  });

  it("is cleared by the next question", async () => {
    const { user } = renderAsk(answerText("", 500));
    await user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(alertText()).toBe("Frage fehlgeschlagen (HTTP 500)"));

    backend().route = answeredWith({ type: "token", text: "Jetzt klappt es." });
    await user.click(askButton());
    await waitFor(() => expect(shownAnswer().textContent).toBe("Jetzt klappt es."));
    expect(alertText()).toBeUndefined();
    expect(samples()).toEqual([]);
  });
});

describe("leaving the view", () => {
  it("forgets the question and answer, and drops what the old call still delivers", async () => {
    const stream = answerStream();
    const { user, view } = renderAsk(stream.route);
    await user.type(field(), "Wie oft?{Enter}");
    await stream.opened;
    view.unmount();

    render(<AskView />);
    stream.send({ type: "token", text: "zu spät" });
    stream.end();
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(field().value).toBe("");
    expect(samples()).toHaveLength(3);
    expect(answerCard()).toBeNull();
  });
});

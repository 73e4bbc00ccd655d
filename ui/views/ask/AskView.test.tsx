import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ServerResponse } from "node:http";
import { describe, expect, it } from "vitest";
import type { KnowledgeUnit } from "@client/backend";
import { answerText, type Route } from "@client/test-support/backend-server";
import { ConversationKeeper } from "@client/conversation";
import { installFakeHost, type FakeHost, type StoredConversation } from "@client/test-support/fake-host";
import { backendForEachTest } from "@ui/test-support/backend";
import { Announcer } from "@ui/components/Announcer";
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

// The view on a keeper of its own, as the main layout holds one; `conversations` is
// the host's file, kept across keepers (a restart).
async function renderAsk(route: Route, credential = "tok", conversations: Record<string, StoredConversation[]> = {}) {
  backend().route = route;
  const host = installFakeHost({ connection: { localDirectPort: backend().port }, credential, conversations });
  const keeper = new ConversationKeeper();
  const view = render(<AskView keeper={keeper} />);
  // The history is read first; nothing is asked before.
  await waitFor(() => expect(keeper.current().loading).toBe(false));
  return { view, user: userEvent.setup(), keeper, host, conversations };
}

const field = () => screen.getByRole<HTMLInputElement>("textbox", { name: "Frage" });
const askButton = () => screen.getByRole<HTMLButtonElement>("button", { name: /^(Fragen|…)$/ });
const samples = () => screen.queryAllByRole("button", { name: /^Wie / }).map((button) => button.textContent);
// The latest answer's card, and the sources under it.
const answerCard = () => screen.queryAllByRole("region", { name: "Antwort" }).at(-1) ?? null;
const shownAnswer = () => within(answerCard()!).getByText("Antwort aus deinem Wissen").parentElement!.nextElementSibling!;
// The heading's drawn capitals are hidden too.
const caret = () => answerCard()?.querySelector("[aria-hidden='true']:not(.caps-drawn)") ?? null;
const sourceBoxes = () => {
  const list = screen.queryAllByRole("region", { name: "Quellen" }).at(-1);
  return list ? [...list.children[1].children].map((box) => [...box.children].map((line) => line.textContent)) : [];
};
const alertText = () => screen.queryAllByRole("alert").at(-1)?.textContent;
const questionsShown = () =>
  within(screen.getByRole("list", { name: "Unterhaltung" }))
    .queryAllByRole("listitem")
    .map((item) => item.firstElementChild!.textContent);
const questionsSent = () => backend().requests.map((request) => [request.url, JSON.parse(request.body.toString()) as unknown]);

describe("before the first question", () => {
  it("shows the title, the subtitle and the three samples, and asks nothing for blanks", async () => {
    const { user } = await renderAsk(answeredWith());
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
    const { user } = await renderAsk(stream.route);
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
    const { user } = await renderAsk(answeredWith({ type: "token", text: "Drei Tage." }));
    await user.type(field(), "  Wie oft?  {Enter}");

    await waitFor(() => expect(shownAnswer().textContent).toBe("Drei Tage."));
    expect(questionsSent()).toEqual([["/ask/stream", { question: "Wie oft?" }]]);
    expect(field().value).toBe("  Wie oft?  ");
  });

  it("leaves the card with its heading alone when no text comes", async () => {
    const { user } = await renderAsk(answeredWith({ type: "sources", sources: [] }));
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
    const { user } = await renderAsk(
      answeredWith({ type: "sources", sources: SOURCES }, { type: "sources", sources: [SOURCES[1]] }),
    );
    await user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    expect(screen.getByText("Quellen (1)")).toBeTruthy();
    expect(sourceBoxes()).toEqual([["Einwände sind Fragen."]]);
  });

  it("keeps the previous answer and its sources, and adds the next question below them", async () => {
    const { user } = await renderAsk(answeredWith({ type: "sources", sources: SOURCES }, { type: "token", text: "Eins." }));
    await user.type(field(), "Erste?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    expect(sourceBoxes()).toHaveLength(2);

    const stream = answerStream();
    backend().route = stream.route;
    await user.clear(field());
    await user.type(field(), "Zweite?");
    await user.click(askButton());
    expect(questionsShown()).toEqual(["Erste?", "Zweite?"]);
    expect(shownAnswer().textContent).toBe("");
    expect(caret()).not.toBeNull();
    expect(screen.getAllByRole("region", { name: "Antwort" })[0].textContent).toContain("Eins.");

    await stream.opened;
    stream.send({ type: "token", text: "Zwei." });
    await waitFor(() => expect(shownAnswer().textContent).toBe("Zwei."));
    stream.end();
  });

  it("asks one question at a time", async () => {
    const stream = answerStream();
    const { user } = await renderAsk(stream.route);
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
    const { user } = await renderAsk(stream.route);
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
    const { user } = await renderAsk(route, credential);
    await user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(alertText()).toBe(message));
    expect(answerCard()).toBeNull();
  });

  it("stays with its question, and the next question gets its answer", async () => {
    const { user } = await renderAsk(answerText("", 500));
    await user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(alertText()).toBe("Frage fehlgeschlagen (HTTP 500)"));

    backend().route = answeredWith({ type: "token", text: "Jetzt klappt es." });
    await user.click(askButton());
    await waitFor(() => expect(shownAnswer().textContent).toBe("Jetzt klappt es."));
    expect(questionsShown()).toEqual(["Wie oft?", "Wie oft?"]);
    expect(screen.getAllByRole("alert").map((alert) => alert.textContent)).toEqual(["Frage fehlgeschlagen (HTTP 500)"]);
    expect(samples()).toEqual([]);
  });
});

describe("leaving the view", () => {
  it("lets the answer stream on, and shows it whole on return", async () => {
    const stream = answerStream();
    const { user, view, keeper } = await renderAsk(stream.route);
    await user.type(field(), "Wie oft?{Enter}");
    await stream.opened;
    stream.send({ type: "token", text: "Nach drei " });
    await waitFor(() => expect(shownAnswer().textContent).toBe("Nach drei "));
    view.unmount();

    stream.send({ type: "token", text: "Tagen." });
    stream.end();
    await waitFor(() => expect(keeper.current().busy).toBe(false));
    render(<AskView keeper={keeper} />);
    expect(questionsShown()).toEqual(["Wie oft?"]);
    expect(shownAnswer().textContent).toBe("Nach drei Tagen.");
    expect(caret()).toBeNull();
    expect(samples()).toEqual([]);
    // The field is the view's own: it starts empty again.
    expect(field().value).toBe("");
  });
});

describe("the conversations kept by the host", () => {
  const SIGN_IN = () => `http://127.0.0.1:${backend().port} `;

  it("come back after a restart, the latest on screen, each kept with its answer", async () => {
    const first = await renderAsk(answeredWith({ type: "sources", sources: SOURCES }, { type: "token", text: "Drei Tage." }));
    await first.user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    await waitFor(() => expect(first.conversations[SIGN_IN()]?.[0].exchanges[0]).toMatchObject({ state: "answered" }));
    const [stored] = first.conversations[SIGN_IN()];
    expect(stored.exchanges[0]).toMatchObject({ question: "Wie oft?", answer: "Drei Tage.", sources: SOURCES });
    first.view.unmount();

    // A new keeper on the same file: the application started anew.
    await renderAsk(answeredWith(), "tok", first.conversations);
    await waitFor(() => expect(questionsShown()).toEqual(["Wie oft?"]));
    expect(shownAnswer().textContent).toBe("Drei Tage.");
    expect(sourceBoxes()).toHaveLength(2);
  });

  it("start anew with \"Neue Unterhaltung\", and the earlier one can be chosen again", async () => {
    const { user } = await renderAsk(answeredWith({ type: "token", text: "Eins." }));
    await user.type(field(), "Erste?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    await user.click(screen.getByRole("button", { name: "Neue Unterhaltung" }));
    expect(questionsShown()).toEqual([]);
    expect(samples()).toHaveLength(3);
    expect(document.activeElement).toBe(field());

    await user.click(screen.getByRole("button", { name: "Wie oft sollte man nachfassen?" }));
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    const choice = screen.getByRole<HTMLSelectElement>("combobox", { name: "Unterhaltung" });
    // The latest first.
    expect([...choice.options].map((option) => option.text.replace(/^.* — /, ""))).toEqual([
      "Wie oft sollte man nachfassen? (1)",
      "Erste? (1)",
    ]);
    await user.selectOptions(choice, choice.options[1]);
    expect(questionsShown()).toEqual(["Erste?"]);
  });

  it("are read first: a question asked meanwhile is asked once they are there, below them", async () => {
    backend().route = answeredWith({ type: "token", text: "Zwei." });
    let release = () => {};
    const host = installFakeHost({
      connection: { localDirectPort: backend().port },
      credential: "tok",
      conversations: {
        [SIGN_IN()]: [{ id: "c1", exchanges: [{ id: "e1", askedAt: "2026-05-01T09:00:00Z", question: "Erste?", answer: "Eins.", sources: [], state: "answered" }] }],
      },
    });
    host.holds.set("conversations:load", new Promise<void>((resolve) => (release = resolve)));
    render(<AskView keeper={new ConversationKeeper()} />);
    const user = userEvent.setup();
    await user.type(field(), "Zweite?{Enter}");
    expect(backend().requests).toEqual([]);

    release();
    await waitFor(() => expect(questionsShown()).toEqual(["Erste?", "Zweite?"]));
    await waitFor(() => expect(shownAnswer().textContent).toBe("Zwei."));
  });

  it("are removed with \"Verlauf löschen\" only once it is confirmed", async () => {
    const { user, conversations } = await renderAsk(answeredWith({ type: "token", text: "Eins." }));
    await user.type(field(), "Erste?{Enter}");
    await waitFor(() => expect(conversations[SIGN_IN()]?.[0].exchanges[0]).toMatchObject({ state: "answered" }));

    await user.click(screen.getByRole("button", { name: "Verlauf löschen" }));
    const dialog = screen.getByRole("alertdialog", { name: "Verlauf löschen" });
    expect(document.activeElement?.textContent).toBe("Abbrechen");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(document.activeElement?.textContent).toBe("Verlauf löschen");
    expect(questionsShown()).toEqual(["Erste?"]);

    await user.click(screen.getByRole("button", { name: "Verlauf löschen" }));
    expect(dialog.isConnected).toBe(false);
    await user.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Löschen" }));
    await waitFor(() => expect(questionsShown()).toEqual([]));
    expect(conversations[SIGN_IN()]).toBeUndefined();
    expect(samples()).toHaveLength(3);
  });
});

describe("an answer taken along", () => {
  it("is copied with its question and sources in one action", async () => {
    const { user } = await renderAsk(answeredWith({ type: "sources", sources: SOURCES }, { type: "token", text: "Drei Tage." }));
    await user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    await user.click(screen.getByRole("button", { name: "Antwort mit Quellen kopieren" }));
    await waitFor(() => expect(screen.getByText("Kopiert")).toBeTruthy());
    expect(await navigator.clipboard.readText()).toBe(
      [
        "**Frage:** Wie oft?",
        "",
        "Drei Tage.",
        "",
        "**Quellen**",
        "",
        "1. **Leitfaden.pdf — Wie oft nachfassen?**: Nach drei Tagen nachfassen.",
        "2. Einwände sind Fragen.",
        "",
      ].join("\n"),
    );
  });

  it("is exported with its conversation as Markdown, and the notice says where it went", async () => {
    const saved = new Map<string, Uint8Array>();
    backend().route = answeredWith({ type: "token", text: "Drei Tage." });
    const host: FakeHost = installFakeHost({
      connection: { localDirectPort: backend().port },
      credential: "tok",
      conversations: {},
      downloads: saved,
    });
    host.commands.set("downloads:open_folder", () => null);
    render(<AskView keeper={new ConversationKeeper()} />);
    const user = userEvent.setup();
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Als Markdown exportieren" }).disabled).toBe(true);
    await user.type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));

    await user.click(screen.getByRole("button", { name: "Als Markdown exportieren" }));
    await waitFor(() => expect(screen.getByText(/^Gespeichert unter/)).toBeTruthy());
    expect(screen.getByText(/^Gespeichert unter/).textContent).toBe(
      "Gespeichert unter /home/anna/Downloads/orvalen-unterhaltung.md",
    );
    const markdown = new TextDecoder().decode(saved.get("/home/anna/Downloads/orvalen-unterhaltung.md"));
    expect(markdown).toMatch(/^# Unterhaltung vom .+\n\n## Wie oft\?\n\n\*Gefragt am .+\*\n\nDrei Tage\.\n$/);

    await user.click(screen.getByRole("button", { name: "Ordner öffnen" }));
    // The page names no folder: the host opens the one it saved into.
    expect(host.calls.filter((call) => call.command === "downloads:open_folder")).toEqual([
      { command: "downloads:open_folder", args: {} },
    ]);
  });
});

describe("what a screen reader hears", () => {
  const spoken = () => [...document.querySelectorAll("[data-live-region] p")].map((said) => said.textContent);

  it("the answer once it is complete, and nothing for pieces on the way", async () => {
    backend().route = answeredWith({ type: "token", text: "Drei " }, { type: "token", text: "Tage." });
    installFakeHost({ connection: { localDirectPort: backend().port }, credential: "tok", conversations: {} });
    const keeper = new ConversationKeeper();
    render(
      <Announcer>
        <AskView keeper={keeper} />
      </Announcer>,
    );
    await waitFor(() => expect(keeper.current().loading).toBe(false));
    await userEvent.setup().type(field(), "Wie oft?{Enter}");
    await waitFor(() => expect(askButton().textContent).toBe("Fragen"));
    await waitFor(() => expect(spoken()).toEqual(["Antwort: Drei Tage."]));
  });
});

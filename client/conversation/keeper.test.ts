// What the keeper hands the host's file while and after an answer arrives.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestBackend, type Route, type TestBackend } from "@client/test-support/backend-server";
import { installFakeHost, type StoredConversation } from "@client/test-support/fake-host";
import { answerString } from "./answer-text";
import { ConversationKeeper } from "./keeper";

let backend: TestBackend;
beforeAll(async () => {
  backend = await startTestBackend();
});
afterAll(() => backend.close());

const answeredIn = (pieces: string[]): Route => (_request, response) => {
  response.writeHead(200, { "Content-Type": "text/event-stream" });
  response.end(pieces.map((text) => "data: " + JSON.stringify({ type: "token", text }) + "\n\n").join(""));
};

async function asked(pieces: string[]) {
  backend.route = answeredIn(pieces);
  const conversations: Record<string, StoredConversation[]> = {};
  const host = installFakeHost({ connection: { localDirectPort: backend.port }, credential: "tok", conversations });
  const keeper = new ConversationKeeper();
  await keeper.start();
  const settled = new Promise((resolve) => keeper.onSettled(resolve));
  keeper.ask("Wie oft?");
  await settled;
  await expect.poll(() => host.calls.filter((call) => call.command === "conversations:keep").length).toBeGreaterThanOrEqual(2);
  const [stored] = conversations[`http://127.0.0.1:${backend.port} `];
  return { keeper, stored: stored.exchanges[0] };
}

describe("keeping an answer", () => {
  it("keeps a whole answer as it arrived", async () => {
    const { stored, keeper } = await asked(["Nach drei ", "Tagen."]);
    expect(stored).toMatchObject({ question: "Wie oft?", answer: "Nach drei Tagen.", state: "answered" });
    expect(keeper.current().historyFailure).toBe("");
  });

  it("keeps an answer too long for the history as its question with the reason, and shows it whole", async () => {
    const piece = "x".repeat(1024 * 1024);
    const { stored, keeper } = await asked([piece, piece, piece, piece, "und mehr"]);
    expect(stored).toMatchObject({ question: "Wie oft?", answer: "", state: "failed", failure: "Diese Antwort ist zu groß für den Verlauf (über 4 MB)." });
    expect(keeper.current().historyFailure).toBe("Diese Antwort ist zu groß für den Verlauf (über 4 MB).");
    expect(answerString(keeper.current().shown.exchanges[0].text)).toHaveLength(4 * 1024 * 1024 + "und mehr".length);
  });
});

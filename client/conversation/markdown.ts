// A conversation as Markdown, to export it, and one answer with its sources, to copy it.
import type { KnowledgeUnit } from "@client/backend";
import { answerString } from "./answer-text";
import type { Conversation, Exchange } from "./records";

function when(askedAt: string): string {
  const time = new Date(askedAt);
  if (Number.isNaN(time.getTime())) return "";
  return time.toLocaleString("de-DE", { dateStyle: "medium", timeStyle: "short" });
}

function sourceLines(sources: readonly KnowledgeUnit[]): string[] {
  if (sources.length === 0) return [];
  const lines = ["**Quellen**", ""];
  sources.forEach((unit, index) => {
    const names = [unit.source?.source_name, unit.question].filter((part): part is string => !!part);
    lines.push(`${index + 1}. ${names.length > 0 ? "**" + names.join(" — ") + "**: " : ""}${oneLine(unit.text)}`);
  });
  return lines;
}

const oneLine = (text: string) => text.replace(/\s*\n\s*/g, " ").trim();

// The answer as received; a failed question says why instead.
function answerLines(exchange: Exchange): string[] {
  if (exchange.state === "failed") return [`*Frage fehlgeschlagen: ${exchange.failure}*`];
  const lines = [answerString(exchange.text).trimEnd()];
  if (exchange.state === "cut-off") lines.push("", `*Antwort abgebrochen: ${exchange.failure}*`);
  if (exchange.state === "interrupted") lines.push("", "*Antwort unterbrochen.*");
  if (exchange.state === "answering") lines.push("", "*Antwort kommt noch …*");
  return lines;
}

/** One answer with its question and sources, as the copy action puts it on the clipboard. */
export function exchangeText(exchange: Exchange): string {
  return [`**Frage:** ${exchange.question}`, "", ...answerLines(exchange), "", ...sourceLines(exchange.sources)]
    .join("\n")
    .trimEnd() + "\n";
}

/** The whole conversation, oldest question first, as a Markdown document. */
export function conversationMarkdown(conversation: Conversation): string {
  const first = conversation.exchanges[0];
  const lines = [`# Unterhaltung${first ? " vom " + when(first.askedAt) : ""}`, ""];
  for (const exchange of conversation.exchanges) {
    lines.push(`## ${oneLine(exchange.question)}`, "", `*Gefragt am ${when(exchange.askedAt)}*`, "");
    lines.push(...answerLines(exchange), "");
    const sources = sourceLines(exchange.sources);
    if (sources.length > 0) lines.push(...sources, "");
  }
  return lines.join("\n").trimEnd() + "\n";
}

/** The export's file name. */
export const CONVERSATION_FILE_NAME = "orvalen-unterhaltung.md";

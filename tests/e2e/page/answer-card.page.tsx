// The answer card alone, for laying it out in Chromium: shows an answer received in
// the given pieces and measures it beside the same text in one piece.
import "@ui/theme/global.css";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { AnswerCard } from "@ui/views/ask/AnswerCard";
import { answerString, NO_ANSWER, withPiece } from "@client/conversation";

declare global {
  interface Window {
    showAnswer(pieces: string[]): Promise<{ inBlocks: number; inOnePiece: number; text: string }>;
  }
}

const root = createRoot(document.getElementById("root")!);

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

window.showAnswer = async (pieces) => {
  const answer = pieces.reduce(withPiece, NO_ANSWER);
  flushSync(() => root.render(<AnswerCard text={answer} receiving={false} />));
  // Chapters and blocks out of sight keep an assumed height until they have once been
  // in sight, which is settled with the frames after the render: each is brought
  // into sight.
  const shown = document.querySelector("[aria-label=Antwort] > :nth-child(2)")!;
  for (const block of shown.querySelectorAll("div")) {
    block.scrollIntoView();
    await nextFrame();
    await nextFrame();
  }
  const whole = document.createElement("div");
  whole.className = shown.className;
  whole.textContent = answerString(answer);
  shown.after(whole);
  const measured = {
    inBlocks: shown.getBoundingClientRect().height,
    inOnePiece: whole.getBoundingClientRect().height,
    text: shown.textContent ?? "",
  };
  whole.remove();
  return measured;
};

// The answer card alone, with hooks that grow its answer and time one token each.
import "@ui/theme/global.css";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { AnswerCard, appended, EMPTY } from "./answer-model";

declare global {
  interface Window {
    answerBench: {
      reset(): void;
      grow(piece: string): void;
      token(piece: string): number;
      length(): number;
    };
  }
}

const root = createRoot(document.getElementById("root")!);
let answer = EMPTY;
let length = 0;

// React renders inside the call, and reading offsetHeight makes the engine do the
// style and layout that the frame would do, so the time is the token's whole work
// short of painting.
function show(piece: string) {
  answer = appended(answer, piece);
  length += piece.length;
  flushSync(() => root.render(<AnswerCard text={answer} receiving />));
  void document.body.offsetHeight;
}

window.answerBench = {
  reset() {
    answer = EMPTY;
    length = 0;
    flushSync(() => root.render(<AnswerCard text={answer} receiving />));
  },
  grow: show,
  token(piece) {
    const start = performance.now();
    show(piece);
    return performance.now() - start;
  },
  length: () => length,
};

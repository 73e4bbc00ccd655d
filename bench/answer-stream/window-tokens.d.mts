/** Installs `window.answerClock` in the page; see window-tokens.mjs. */
export function installAnswerClock(): void;

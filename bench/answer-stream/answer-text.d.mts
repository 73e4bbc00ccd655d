/** A source of answer words, each with its following space or line break. */
export function answerWords(): () => string;

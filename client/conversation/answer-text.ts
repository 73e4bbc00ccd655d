// The answer received so far, kept as finished lines and the line still growing.
// A piece changes only the growing line and, when it ends lines, the last block of
// finished ones: every other block keeps its identity, so the card renders and lays
// out only what the piece touched, however long the answer has grown.

/** Finished lines per block; a full block never changes again. */
export const LINES_PER_BLOCK = 64;

export interface AnswerText {
  /** Finished lines, each ending in its "\n", in blocks of `LINES_PER_BLOCK`. */
  readonly blocks: readonly (readonly string[])[];
  /** The text after the last line break. */
  readonly tail: string;
}

export const NO_ANSWER: AnswerText = { blocks: [], tail: "" };

export function withPiece(answer: AnswerText, piece: string): AnswerText {
  const parts = piece.split("\n");
  if (parts.length === 1) return { blocks: answer.blocks, tail: answer.tail + piece };
  const blocks = [...answer.blocks];
  let open = blocks.length > 0 && blocks[blocks.length - 1].length < LINES_PER_BLOCK ? [...blocks.pop()!] : [];
  const finish = (line: string) => {
    if (open.length === LINES_PER_BLOCK) {
      blocks.push(open);
      open = [];
    }
    open.push(line);
  };
  finish(answer.tail + parts[0] + "\n");
  for (let i = 1; i < parts.length - 1; i++) finish(parts[i] + "\n");
  blocks.push(open);
  return { blocks, tail: parts[parts.length - 1] };
}

/** Blocks per chapter: the card's outer grouping, so that a frame walks few nodes. */
export const BLOCKS_PER_CHAPTER = 32;

// The blocks in runs of `BLOCKS_PER_CHAPTER`, the last run possibly shorter. The runs
// are new arrays on every call; `sameBlocks` tells a run that did not change.
export function chaptersOf<T>(blocks: readonly T[]): (readonly T[])[] {
  const chapters: (readonly T[])[] = [];
  for (let start = 0; start < blocks.length; start += BLOCKS_PER_CHAPTER) {
    chapters.push(blocks.slice(start, start + BLOCKS_PER_CHAPTER));
  }
  return chapters;
}

export function sameBlocks<T>(a: readonly T[], b: readonly T[]): boolean {
  return a.length === b.length && a.every((block, i) => block === b[i]);
}

export function answerString(answer: AnswerText): string {
  return answer.blocks.map((block) => block.join("")).join("") + answer.tail;
}

import fc from "fast-check";
import { describe, expect, it } from "vitest";
import {
  answerString,
  BLOCKS_PER_CHAPTER,
  chaptersOf,
  LINES_PER_BLOCK,
  NO_ANSWER,
  sameBlocks,
  withPiece,
  type AnswerText,
} from "./answer-text";

const received = (pieces: readonly string[]) => pieces.reduce<AnswerText>(withPiece, NO_ANSWER);

describe("the answer text kept in lines", () => {
  it.each<[string, string[], string[][], string]>([
    ["pieces without a break grow the tail", ["Alle ", "drei"], [], "Alle drei"],
    ["a break ends the line it is in", ["Alle\ndrei"], [["Alle\n"]], "drei"],
    ["a piece ending in a break leaves an empty tail", ["Zeile\n"], [["Zeile\n"]], ""],
    ["empty lines and runs of blanks stay as received", ["a\n\n  b\n", "\n"], [["a\n", "\n", "  b\n", "\n"]], ""],
    ["a break in a later piece finishes the tail from before", ["hal", "lo\nwelt"], [["hallo\n"]], "welt"],
  ])("%s", (_case, pieces, blocks, tail) => {
    expect(received(pieces)).toEqual({ blocks, tail });
  });

  it("holds exactly the text received, however it was cut into pieces", () => {
    fc.assert(
      fc.property(fc.array(fc.stringMatching(/^[ab\n]{0,12}$/), { maxLength: 40 }), (pieces) => {
        const answer = received(pieces);
        expect(answerString(answer)).toBe(pieces.join(""));
        expect(answer.blocks.every((block) => block.length > 0 && block.length <= LINES_PER_BLOCK)).toBe(true);
        expect(answer.blocks.slice(0, -1).every((block) => block.length === LINES_PER_BLOCK)).toBe(true);
      }),
    );
  });

  it("keeps full blocks as they were, so the card need not render them again", () => {
    const full = received(["x\n".repeat(LINES_PER_BLOCK)]);
    const later = withPiece(withPiece(full, "y\nz"), "\nmehr");
    expect(later.blocks[0]).toBe(full.blocks[0]);
    expect(later.blocks[1]).toEqual(["y\n", "z\n"]);
    expect(withPiece(later, " Text").blocks).toBe(later.blocks);
  });
});

describe("the blocks in chapters", () => {
  it.each([0, 1, BLOCKS_PER_CHAPTER, BLOCKS_PER_CHAPTER + 1, 3 * BLOCKS_PER_CHAPTER - 1])(
    "%i blocks: full chapters in order, the last one holding the rest",
    (count) => {
      const blocks = Array.from({ length: count }, (_, i) => [`${i}\n`]);
      const chapters = chaptersOf(blocks);
      expect(chapters.flat()).toEqual(blocks);
      expect(chapters.slice(0, -1).every((chapter) => chapter.length === BLOCKS_PER_CHAPTER)).toBe(true);
      expect(chapters.length).toBe(Math.ceil(count / BLOCKS_PER_CHAPTER));
    },
  );

  it("tells a chapter whose blocks stayed from one that grew or changed", () => {
    const full = received(["x\n".repeat(LINES_PER_BLOCK * (BLOCKS_PER_CHAPTER + 1))]);
    const grown = withPiece(full, "noch eine\n");
    const [before, after] = [chaptersOf(full.blocks), chaptersOf(grown.blocks)];
    expect(sameBlocks(before[0], after[0])).toBe(true);
    expect(sameBlocks(before[1], after[1])).toBe(false);
  });
});

// Cuts decoded stream text, its line ends already LF, into blocks at each "\n\n".
//
// Cost stays linear in the stream size also when one large block arrives in many
// small pieces: each piece is scanned once, pieces of an unfinished block are kept
// in a list and joined once when the block ends, and only a line feed at the very
// end of the kept text has to be remembered to find a pair split across pieces.
// A block is handed on as a range of a text so that blocks inside one piece need
// no copy of their own.

export type BlockHandler = (text: string, start: number, end: number) => void;
export interface BlockCutter {
  /** Cuts a piece; answers how many characters of an unfinished block it keeps. */
  cut(text: string): number;
  /** Whether the kept text holds more than white space: the start of a block that never ended. */
  unfinished(): boolean;
}

const LINE_FEED = 10;

export function createBlockCutter(onBlock: BlockHandler): BlockCutter {
  const pending: string[] = [];
  let pendingLength = 0;
  let pendingEndsWithLineFeed = false;

  const finishPending = (last: string, dropFinalLineFeed: boolean) => {
    pending.push(last);
    const block = pending.join("");
    pending.length = 0;
    pendingLength = 0;
    pendingEndsWithLineFeed = false;
    onBlock(block, 0, dropFinalLineFeed ? block.length - 1 : block.length);
  };

  const cut = (text: string) => {
    let from = 0;
    if (pendingEndsWithLineFeed && text.charCodeAt(0) === LINE_FEED) {
      // The pair straddles two pieces: the kept text ends with its first line feed.
      finishPending("", true);
      from = 1;
    }
    // A single-character search is much faster than one for the pair.
    let lineFeed = text.indexOf("\n", from);
    while (lineFeed >= 0) {
      if (text.charCodeAt(lineFeed + 1) !== LINE_FEED) {
        lineFeed = text.indexOf("\n", lineFeed + 1);
        continue;
      }
      if (pending.length > 0) finishPending(text.slice(from, lineFeed), false);
      else onBlock(text, from, lineFeed);
      from = lineFeed + 2;
      lineFeed = text.indexOf("\n", from);
    }
    if (from < text.length) {
      pending.push(from === 0 ? text : text.slice(from));
      pendingLength += text.length - from;
      pendingEndsWithLineFeed = text.charCodeAt(text.length - 1) === LINE_FEED;
    }
    return pendingLength;
  };

  return { cut, unfinished: () => pending.some((piece) => /\S/.test(piece)) };
}

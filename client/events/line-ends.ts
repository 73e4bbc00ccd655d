// Server-sent events end a line with LF, CR LF or a lone CR. The block cutter and the
// block reader know LF only, so CR LF and CR become LF before them. Text without a CR,
// the common case, passes unchanged after one scan for it.

const CARRIAGE_RETURN = 13;
const LINE_FEED = 10;

/** Turns the line ends of each decoded piece of a stream into LF, in stream order. */
export type LineEndUnifier = (piece: string) => string;

export function createLineEndUnifier(): LineEndUnifier {
  // The last piece ended in a CR, already turned into a LF: a LF opening the next
  // piece belongs to it.
  let afterCarriageReturn = false;
  return (piece) => {
    if (piece === "") return piece;
    let text = piece;
    if (afterCarriageReturn && text.charCodeAt(0) === LINE_FEED) text = text.slice(1);
    afterCarriageReturn = false;
    if (text.indexOf("\r") < 0) return text;
    afterCarriageReturn = text.charCodeAt(text.length - 1) === CARRIAGE_RETURN;
    // Two searches for a fixed text are faster than one for a pattern.
    const unified = text.replaceAll("\r\n", "\n");
    return unified.indexOf("\r") < 0 ? unified : unified.replaceAll("\r", "\n");
  };
}

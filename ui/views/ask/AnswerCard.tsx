import { memo } from "react";
import { CapsText } from "@ui/components/CapsText";
import { chaptersOf, sameBlocks, type AnswerText } from "@client/conversation";
import styles from "./AnswerCard.module.css";

interface AnswerCardProps {
  /** The answer received so far, shown with its line breaks and blanks. */
  text: AnswerText;
  /** More text may come: the caret blinks after the text. */
  receiving: boolean;
}

// A block of finished lines is one text of its own, with its line breaks, which
// looks the same as the lines inside one text: the growing answer re-lays out only
// the last block, and a long answer keeps one node per block rather than per line.
const AnswerBlock = memo(function AnswerBlock({ lines, growing }: { lines: readonly string[]; growing: boolean }) {
  return <div className={growing ? undefined : styles.block}>{lines.join("")}</div>;
});

// Blocks in chapters of their own: a frame then walks a few dozen chapters and the
// blocks of the chapters in sight, not every block of a long answer. A chapter whose
// blocks stayed the same is not rendered again. The last chapter and its last block,
// where the answer grows, are always laid out as they are: skipped, they would count
// with an assumed height until the next frame, and the answer's end would not be
// where the view scrolls to keep it in sight.
const AnswerChapter = memo(
  function AnswerChapter({ blocks, last }: { blocks: readonly (readonly string[])[]; last: boolean }) {
    return (
      <div className={last ? undefined : styles.chapter}>
        {blocks.map((lines, index) => (
          <AnswerBlock key={index} lines={lines} growing={last && index === blocks.length - 1} />
        ))}
      </div>
    );
  },
  (before, after) => before.last === after.last && sameBlocks(before.blocks, after.blocks),
);

export function AnswerCard({ text, receiving }: AnswerCardProps) {
  return (
    <section className={styles.card} aria-label="Antwort">
      <div className={styles.heading}>
        <CapsText text="Antwort aus deinem Wissen" />
      </div>
      <div className={styles.text}>
        {chaptersOf(text.blocks).map((blocks, index, chapters) => (
          <AnswerChapter key={index} blocks={blocks} last={index === chapters.length - 1} />
        ))}
        <div>
          {text.tail}
          {receiving && <span className={styles.caret} aria-hidden="true" />}
        </div>
      </div>
    </section>
  );
}

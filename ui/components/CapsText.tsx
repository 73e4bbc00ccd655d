interface CapsTextProps {
  /** The text as written; the surrounding style may show it in capitals. */
  text: string;
}

// Web engines read CSS upper-casing aloud ("E-MAIL" spelled letter by letter), so
// the capitals are drawn from a copy that assistive technology skips, and the text
// it reads keeps its case. The document holds the text once.
export function CapsText({ text }: CapsTextProps) {
  return (
    <>
      <span className="caps-drawn" data-text={text} aria-hidden="true" />
      <span className="visually-hidden">{text}</span>
    </>
  );
}

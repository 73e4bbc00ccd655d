import { useLayoutEffect, useRef } from "react";

interface CapsTextProps {
  /** The text as written; the surrounding style may show it in capitals. */
  text: string;
}

// Web engines read CSS upper-casing aloud ("E-MAIL" spelled letter by letter), so
// the capitals are drawn from a copy that assistive technology skips, and the text
// it reads keeps its case. The drawn copy is real text, so that contrast checkers
// measure it like any other; it lives in a shadow tree of its own, which inherits
// the surrounding style, so the document's own text still holds the words once.
// Until the script has run (a view drawn when the page was built), the style draws
// the same text from the attribute.
export function CapsText({ text }: CapsTextProps) {
  const drawn = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const host = drawn.current;
    if (!host) return;
    (host.shadowRoot ?? host.attachShadow({ mode: "open" })).textContent = text;
    host.dataset.shadowDrawn = "";
  }, [text]);
  return (
    <>
      <span ref={drawn} className="caps-drawn" data-text={text} aria-hidden="true" />
      <span className="visually-hidden">{text}</span>
    </>
  );
}

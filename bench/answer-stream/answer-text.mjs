// Plausible answer text for the benchmarks: words in lines of about 90 characters,
// a blank line every six lines; the same text on every run.
export function answerWords() {
  const words = "Nach einem Angebot sollte man nach drei Tagen telefonisch nachfassen und notieren".split(" ");
  let seed = 7;
  let line = 0;
  let lines = 0;
  return () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const text = words[seed % words.length];
    line += text.length + 1;
    if (line < 90) return text + " ";
    line = 0;
    lines += 1;
    return text + (lines % 6 === 0 ? "\n\n" : "\n");
  };
}

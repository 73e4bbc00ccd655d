// 500 knowledge units of plausible length and variety, the same on every run.
const REAL_WORDS = (
  "Kunden Angebot nachfassen Einwand Preis Termin Team Vertrieb Gespräch Frage Ziel Wert Nutzen " +
  "Entscheidung Budget Vertrauen Beziehung Abschluss Empfehlung Übergabe Prozess Schulung Größe " +
  "Rückmeldung Woche Tage Anruf E-Mail Notiz Partner Führung Aufbau Routine Übung Fehler Erfolg"
).split(" ");
const SYLLABLES = "ka ne ru ti sch au ber lin fo mi ge spr ä ü ol zen tra vo del hu".split(" ");
const TAGS = Array.from({ length: 40 }, (_, i) => "thema" + i);
const FILES = Array.from({ length: 30 }, (_, i) => "Quelle-" + i + (i % 3 === 0 ? ".mp4" : ".pdf"));

// mulberry32: a small seeded generator, so every run gets the same units.
function generator(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) % n;
  };
}

export function benchUnits(count = 500) {
  const pick = generator(7);
  // Made-up words of two to four syllables, among which the real ones are rare.
  const madeUp = Array.from({ length: 300 }, () =>
    Array.from({ length: 2 + pick(3) }, () => SYLLABLES[pick(SYLLABLES.length)]).join(""),
  );
  const vocabulary = [...REAL_WORDS, ...madeUp];
  const sentence = (words) => Array.from({ length: words }, () => vocabulary[pick(vocabulary.length)]).join(" ") + ".";
  return Array.from({ length: count }, (_, i) => ({
    id: "unit-" + i,
    kind: ["fakt", "regel", "methode"][pick(3)],
    text: sentence(15 + pick(25)),
    question: pick(2) === 0 ? "Wie " + sentence(6) : null,
    tags: Array.from({ length: 1 + pick(3) }, () => TAGS[pick(TAGS.length)]),
    source: { source_name: FILES[pick(FILES.length)] },
  }));
}

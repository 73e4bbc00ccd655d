// Runs inside the page (Chromium through Playwright, the window through WebDriver):
// how many knowledge-base cards are mounted, whether the ones in sight of the view
// stand 8 px apart (give or take the half pixel a measured height is rounded by,
// none over another and no hole between), and their texts from top to bottom.
// Self-contained, since the window gets it as its source text.
export interface CardsInSight {
  mounted: number;
  apart: boolean;
  inSight: string[];
}

export function cardsInSight(): CardsInSight {
  const sight = document.querySelector("main")!.getBoundingClientRect();
  const cards = [...document.querySelectorAll("article")];
  const shown = cards
    .map((card) => ({ box: card.getBoundingClientRect(), text: card.textContent ?? "" }))
    .filter(({ box }) => box.bottom > sight.top && box.top < sight.bottom)
    .sort((a, b) => a.box.top - b.box.top);
  return {
    mounted: cards.length,
    apart: shown.slice(1).every(({ box }, i) => Math.abs(box.top - shown[i].box.bottom - 8) <= 0.5),
    inSight: shown.map(({ text }) => text),
  };
}

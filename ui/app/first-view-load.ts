// The script that the page build inlines last, in place of the page's own script tag:
// the page's code is asked for once the drawn login view is on screen, since compiling
// it would hold that first paint back. A page that is not drawn at all yet (a window
// not yet shown) is given it after a short while all the same.
const script = document.currentScript;
const source = script instanceof HTMLScriptElement ? script.dataset.code : undefined;
let asked = false;

function load() {
  if (asked || !source) return;
  asked = true;
  const code = document.createElement("script");
  code.type = "module";
  code.crossOrigin = "";
  code.src = source;
  document.head.append(code);
}

// The login view is what the user needs first: its code waits until after the frame
// that paints it (a task after the next frame). A signed-in start shows what it settles
// on only with the backend's figures, which the code asks for: it is asked for at once,
// as it is when nothing was drawn.
if (document.getElementById("root")?.dataset.drawn === "login") {
  requestAnimationFrame(() => setTimeout(load, 0));
  setTimeout(load, 100);
} else if (source) {
  // Written into the page while it is parsed, the script runs before the page is first
  // painted, as the page's own script tag would: inserted, it would run only after.
  asked = true;
  document.write(`<script type="module" crossorigin src="${source}"></script>`);
}

// The script that the page build inlines last, in place of the page's own script tag:
// the page's code is asked for once the drawn view is on screen, since compiling it
// would hold the first paint back. A page that is not drawn at all yet (a window not
// yet shown) is given it after a short while all the same.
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

// A task after the next frame: the frame has been painted by then.
requestAnimationFrame(() => setTimeout(load, 0));
setTimeout(load, 100);

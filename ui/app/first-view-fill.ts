// Run by the page itself as soon as the parser has built the drawn views, before the
// first paint (the page build inlines it after them): fills the view that what the
// host knows leads to, so that the script's takeover changes nothing on screen.
import { portMember } from "@client/settings";
import { modeOptions } from "@ui/components/mode-options";
import { greetingName } from "@ui/views/overview/overview-figures";
import { DRAWN_EMAIL, drawnStart, LAYOUT_TEMPLATE_ID, type StartFacts } from "./first-view";

export function fillFirstView(document: Document, facts: StartFacts | undefined): void {
  const root = document.getElementById("root");
  const layout = document.getElementById(LAYOUT_TEMPLATE_ID);
  layout?.remove();
  if (!root) return;
  const start = drawnStart(facts);
  // The page's script takes over only what was drawn (data-drawn).
  if (start.view === "layout" && layout instanceof HTMLTemplateElement) {
    root.replaceChildren(layout.content);
    putEmail(root, start.email);
    root.dataset.drawn = "layout";
  } else if (start.view === "login") {
    const mode = root.querySelector<HTMLSelectElement>("#login-mode");
    const labels = new Map(modeOptions(start.settings).map((option) => [option.value, option.label]));
    for (const option of mode?.options ?? []) {
      option.textContent = labels.get(option.value) ?? option.textContent;
      option.defaultSelected = option.value === start.settings.mode;
    }
    const port = root.querySelector<HTMLInputElement>("#login-port");
    if (port) port.defaultValue = String(start.settings[portMember(start.settings.mode)]);
    const email = root.querySelector<HTMLInputElement>("#login-email");
    if (email) email.defaultValue = start.settings.email;
    root.dataset.drawn = "login";
  } else {
    document.documentElement.dataset.start = "pending";
  }
}

// The stand-in e-mail of the drawn layout, wherever it shows: whole, and its name
// part in the greeting.
function putEmail(root: Element, email: string): void {
  const name = greetingName(DRAWN_EMAIL);
  const standIns = new RegExp(DRAWN_EMAIL + "|" + name, "g");
  const put = (text: string) => text.replace(standIns, (found) => (found === DRAWN_EMAIL ? email : greetingName(email)));
  const walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
  for (let node: Node | null = walker.currentNode; node; node = walker.nextNode()) {
    if (node instanceof Text) {
      if (node.data.includes(name)) node.data = put(node.data);
    } else if (node instanceof Element) {
      for (const attribute of node.attributes) {
        if (attribute.value.includes(name)) attribute.value = put(attribute.value);
      }
    }
  }
}

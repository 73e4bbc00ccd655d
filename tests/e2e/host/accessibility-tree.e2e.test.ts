// The real window as a screen reader meets it: its accessibility tree read over
// AT-SPI (python3-pyatspi) on the login view and the knowledge base: names and roles
// as written, and the windowed list with its full size. What it announces is heard by
// an event listener (announcements.e2e.test.ts).
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { isolatedEnvironment, removeHome, repositoryRoot, startApp, writeSettingsFile, type RunningApp } from "../support/app";
import { json, startScriptedBackend, wellBehaved, type ScriptedBackend } from "../support/scripted-backend";
import { clickButton, LOGIN_FIELD, signInThroughLoginView } from "../support/sign-in";
import { until } from "../support/webdriver";

const treeReader = join(repositoryRoot, "tests/e2e/support/at-spi-tree");

interface Node {
  role: string;
  name: string;
  attributes: Record<string, string>;
  text: string | null;
  states: string[];
  children: Node[];
}

const units = Array.from({ length: 120 }, (_, i) => ({
  id: `u${i}`,
  kind: i % 2 ? "regel" : "fakt",
  text: `Regal ${i} steht neben dem Tor ${i % 5}.`,
  question: null,
  tags: [`halle${i % 3}`],
  source: { source_name: "lager.txt" },
}));

const flat = (node: Node): Node[] => [node, ...node.children.flatMap(flat)];

describe("the window's accessibility tree over AT-SPI", () => {
  let backend: ScriptedBackend;
  let home: string;
  let app: RunningApp;

  beforeAll(async () => {
    backend = await startScriptedBackend({ ...wellBehaved(), "/curate": json(units) });
    home = isolatedEnvironment().home;
    writeSettingsFile(home, { connection: { email: "", localDirectPort: backend.port, token: "" } });
    app = await startApp({}, home);
    await app.session.waitFor(LOGIN_FIELD);
  });
  afterAll(async () => {
    await app?.stop();
    await removeHome(home);
    await backend?.close();
  });

  // Every node of the window's web document.
  async function nodes(): Promise<Node[]> {
    const { stdout } = await promisify(execFile)(treeReader, [], { env: app.env, maxBuffer: 64 << 20 });
    const dumped = JSON.parse(stdout) as { documents: Node[] };
    return dumped.documents.flatMap(flat);
  }

  it("names the login view's landmark, heading and fields as written, none invalid before use", async () => {
    const tree = await until("the login form in the tree", async () => {
      const found = await nodes();
      return found.some((node) => node.name === "E-Mail") ? found : undefined;
    });
    expect(tree.find((node) => node.attributes["xml-roles"] === "main")).toBeDefined();
    expect(tree.find((node) => node.role === "heading" && node.name === "Orvalen Studio")).toBeDefined();
    const fields = tree.filter((node) => ["E-Mail", "Drag-&-Drop-Passwort", "Modus"].includes(node.name));
    expect(fields.map((node) => [node.name, node.role]).sort()).toEqual([
      ["Drag-&-Drop-Passwort", "password text"],
      ["E-Mail", "entry"],
      ["Modus", "combo box"],
    ]);
    for (const field of fields) expect(field.states).not.toContain("invalid-entry");
    // Nothing reads in capitals that are only drawn.
    expect(tree.filter((node) => /DRAG-&-DROP|E-MAIL|MODUS/.test(node.name + (node.text ?? "")))).toEqual([]);
  });

  it("gives the knowledge base's list its full size and each card a name", async () => {
    await signInThroughLoginView(app, "kim@example.com", "tok");
    await clickButton(app, "Wissensdatenbank");
    await app.session.waitForText("120 Wissens-Einheiten");
    const tree = await until("the list in the tree", async () => {
      const found = await nodes();
      return found.some((node) => node.role === "list" && node.name === "Wissens-Einheiten") ? found : undefined;
    });
    const list = tree.find((node) => node.role === "list" && node.name === "Wissens-Einheiten")!;
    const items = list.children.filter((node) => node.role === "list item");
    // Only the cards near the view are mounted, yet each tells the whole list's size.
    expect(items.length).toBeGreaterThan(3);
    expect(items.length).toBeLessThan(60);
    expect(new Set(items.map((item) => item.attributes.setsize))).toEqual(new Set(["120"]));
    expect(items.map((item) => item.attributes.posinset).slice(0, 3)).toEqual(["1", "2", "3"]);
    const cards = items.flatMap((item) => flat(item)).filter((node) => node.role === "article");
    expect(cards[0].name).toBe("fakt: Regal 0 steht neben dem Tor 0.");
    for (const name of ["Als Markdown exportieren – .md", "Als JSON exportieren – .json", "Bearbeiten", "Löschen"]) {
      expect(tree.find((node) => node.role === "push button" && node.name === name), name).toBeDefined();
    }
  });
});

// The real window driven and read over AT-SPI, as assistive technology does: for the
// suites that cannot use WebDriver, since an automated window answers every file
// chooser itself and the host's own hand-over of files needs the real one.
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { repositoryRoot } from "./build-folder";
import { until } from "./webdriver";

const run = promisify(execFile);
const actor = join(repositoryRoot, "tests/e2e/support/at-spi-act");
const treeReader = join(repositoryRoot, "tests/e2e/support/at-spi-tree");

interface TreeNode {
  role: string;
  name: string;
  text: string | null;
  children: TreeNode[];
}

export interface AtSpiTarget {
  role: string;
  name: string;
  /** Only within the first node of this role and name (a dialog). */
  within?: { role: string; name: string };
  seconds?: number;
}

function targetArguments({ role, name, within, seconds = 30 }: AtSpiTarget): string[] {
  return [role, name, ...(within ? ["--in", within.role + ":" + within.name] : []), "--seconds", String(seconds)];
}

/** Presses the first shown node of that role and name (a page's or a dialog's button). */
export async function pressOverAtSpi(env: NodeJS.ProcessEnv, target: AtSpiTarget): Promise<void> {
  await run(actor, ["press", ...targetArguments(target)], { env, timeout: ((target.seconds ?? 30) + 10) * 1000 });
}

/** A button of the page or of one of the application's dialogs. */
export const button = (name: string, seconds?: number): AtSpiTarget => ({ role: "push button", name, seconds });

/** Every name and text of the window's web documents, in tree order. */
export async function windowTexts(env: NodeJS.ProcessEnv): Promise<string[]> {
  const { stdout } = await run(treeReader, [], { env, maxBuffer: 64 << 20 });
  const texts: string[] = [];
  const walk = (node: TreeNode) => {
    if (node.name.trim() !== "") texts.push(node.name.trim());
    if (node.text?.trim()) texts.push(node.text.trim());
    node.children.forEach(walk);
  };
  (JSON.parse(stdout) as { documents: TreeNode[] }).documents.forEach(walk);
  return texts;
}

/** Waits until the window shows a text that matches. */
export async function untilWindowShows(env: NodeJS.ProcessEnv, wanted: RegExp, seconds = 60): Promise<string> {
  return until(
    `the window to show ${wanted}`,
    async () => (await windowTexts(env)).find((text) => wanted.test(text)),
    seconds,
  );
}

/**
 * Answers the desktop's file or folder chooser dialog as a user does: the location
 * typed (Ctrl+L opens the field) and entered; where the dialog takes Enter as only
 * completing the name, its accept button pressed as well.
 */
export async function answerFileDialog(env: NodeJS.ProcessEnv, title: string, location: string, accept: string): Promise<void> {
  const dialog = { role: "file chooser", name: title };
  // No window manager gives the dialog the keyboard: it is given by hand.
  const { stdout } = await run("xdotool", ["search", "--sync", "--onlyvisible", "--name", `^${title}$`], { env, timeout: 30_000 });
  await run("xdotool", ["windowfocus", "--sync", stdout.trim().split("\n")[0]], { env, timeout: 30_000 });
  await run("xdotool", ["key", "ctrl+l"], { env });
  await run(actor, ["wait", ...targetArguments({ role: "text", name: "", within: dialog })], { env, timeout: 40_000 });
  // Typed key by key: the dialog reads a name as it is typed, not one set all at once.
  await run("xdotool", ["type", location], { env, timeout: 30_000 });
  const field = targetArguments({ role: "text", name: "", within: dialog });
  await run(actor, ["wait", ...field, "--text", location], { env, timeout: 40_000 });
  await run("xdotool", ["key", "Return"], { env });
  await pressOverAtSpi(env, { role: "push button", name: accept, within: dialog, seconds: 2 }).catch(() => {
    // The dialog has answered already.
  });
}

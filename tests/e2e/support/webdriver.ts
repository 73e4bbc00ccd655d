// A small W3C WebDriver client for driving the real application window through
// WebKitWebDriver.
import { spawn, type ChildProcess } from "node:child_process";
import { createServer } from "node:net";

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

async function until<T>(what: string, probe: () => Promise<T | undefined>, seconds = 30): Promise<T> {
  const deadline = Date.now() + seconds * 1000;
  let lastError = "";
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value !== undefined) return value;
    } catch (error) {
      lastError = error instanceof Error ? error.toString() : JSON.stringify(error);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError}` : ""}`);
}

export interface Element {
  readonly id: string;
}

export class WebDriverSession {
  constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  async command<T>(method: string, path: string, body?: unknown): Promise<T> {
    const response = await fetch(`${this.base}/session/${this.id}${path}`, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const payload = (await response.json()) as { value: T & { error?: string; message?: string } };
    if (!response.ok) {
      throw new Error(`${method} ${path}: ${payload.value.error ?? response.status} ${payload.value.message ?? ""}`);
    }
    return payload.value;
  }

  execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.command<T>("POST", "/execute/sync", { script, args });
  }

  // The script's last argument is the callback that ends it.
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.command<T>("POST", "/execute/async", { script, args });
  }

  title(): Promise<string> {
    return this.command<string>("GET", "/title");
  }

  url(): Promise<string> {
    return this.command<string>("GET", "/url");
  }

  navigate(url: string): Promise<void> {
    return this.command<void>("POST", "/url", { url });
  }

  // Every top-level window of the session, the application's own included.
  windowHandles(): Promise<string[]> {
    return this.command<string[]>("GET", "/window/handles");
  }

  windowRect(): Promise<{ x: number; y: number; width: number; height: number }> {
    return this.command("GET", "/window/rect");
  }

  setWindowRect(rect: { width?: number; height?: number; x?: number; y?: number }) {
    return this.command<{ x: number; y: number; width: number; height: number }>("POST", "/window/rect", rect);
  }

  async find(css: string): Promise<Element> {
    const found = await this.command<Record<string, string>>("POST", "/element", { using: "css selector", value: css });
    return { id: found[ELEMENT_KEY] ?? "" };
  }

  async waitFor(css: string, seconds = 20): Promise<Element> {
    return until(`element ${css}`, () => this.find(css), seconds);
  }

  click(element: Element): Promise<void> {
    return this.command<void>("POST", `/element/${element.id}/click`, {});
  }

  type(element: Element, text: string): Promise<void> {
    return this.command<void>("POST", `/element/${element.id}/value`, { text });
  }

  // Replaces a field's text the way a user does (select all, type over it), so the
  // page sees the input events (a WebDriver clear changes the value behind its back).
  replaceText(element: Element, text: string): Promise<void> {
    return this.type(element, "\uE009a\uE009\uE003" + text);
  }

  // The form control whose label (or aria-label) reads `label`.
  async findByLabel(label: string): Promise<Element> {
    const found = await this.execute<Record<string, string> | null>(
      `return [...document.querySelectorAll("input, textarea, select")].find((control) =>
         control.getAttribute("aria-label") === arguments[0] ||
         [...(control.labels ?? [])].some((l) => l.textContent.trim() === arguments[0])) ?? null;`,
      label,
    );
    if (!found) throw new Error(`no control labelled "${label}"`);
    return { id: found[ELEMENT_KEY] ?? "" };
  }

  // The first enabled button (or element acting as one) whose text is exactly `text`.
  async findButton(text: string): Promise<Element> {
    const found = await this.execute<Record<string, string> | null>(
      `return [...document.querySelectorAll("button, [role=button]")]
         .find((button) => button.textContent.trim() === arguments[0] && !button.disabled) ?? null;`,
      text,
    );
    if (!found) throw new Error(`no enabled button "${text}"`);
    return { id: found[ELEMENT_KEY] ?? "" };
  }

  text(element: Element): Promise<string> {
    return this.command<string>("GET", `/element/${element.id}/text`);
  }

  async waitForText(text: string, seconds = 20): Promise<void> {
    await until(`the text "${text}"`, async () =>
      (await this.execute<boolean>("return document.body.textContent.includes(arguments[0])", text)) ? true : undefined,
    seconds);
  }

  async close(): Promise<void> {
    await fetch(`${this.base}/session/${this.id}`, { method: "DELETE" }).catch(() => undefined);
  }
}

export class WebDriver {
  private constructor(
    private readonly process: ChildProcess,
    private readonly base: string,
  ) {}

  // Starts WebKitWebDriver; the application it launches inherits `env`.
  static async start(env: NodeJS.ProcessEnv): Promise<WebDriver> {
    const port = await freePort();
    const child = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "ignore", "inherit"] });
    const base = `http://127.0.0.1:${port}`;
    await until("WebKitWebDriver", async () => {
      const response = await fetch(`${base}/status`);
      return response.ok ? true : undefined;
    });
    return new WebDriver(child, base);
  }

  // `signal` ends the wait for a program that never lets itself be driven.
  async newSession(binary: string, args: string[] = [], signal?: AbortSignal): Promise<WebDriverSession> {
    const response = await fetch(`${this.base}/session`, {
      signal,
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] } },
        },
      }),
    });
    const payload = (await response.json()) as { value: { sessionId?: string; message?: string } };
    if (!response.ok || !payload.value.sessionId) {
      throw new Error(`new session failed: ${payload.value.message ?? response.status}`);
    }
    return new WebDriverSession(this.base, payload.value.sessionId);
  }

  stop(): void {
    this.process.kill("SIGTERM");
  }
}

export { until };

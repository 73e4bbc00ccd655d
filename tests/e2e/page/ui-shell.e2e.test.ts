// The user interface shell in Chromium against sorterra-dev, with a stand-in for the
// host's bridge: sign in, the overview, the views, the connection view, sign out.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { artifactFolder } from "../support/app";
import { launchChromium } from "../support/chromium";
import { fakeBridgeScript, fakeHostStateScript, type FakeHostState } from "../support/fake-bridge";
import { startDevBackend, type DevBackend } from "../support/sorterra-dev";
import { servePageBuild, type PageServer } from "../support/static-server";

const units = [
  { id: "a1", kind: "fakt", text: "Wasser siedet bei 100 Grad.", question: null, tags: ["wasser"], source: { source_name: "physik.pdf" } },
  { id: "a2", kind: "fakt", text: "Eis schmilzt bei 0 Grad.", question: null, tags: ["eis"], source: { source_name: "physik.pdf" } },
  { id: "a3", kind: "frage", text: "Berlin.", question: "Was ist die Hauptstadt?", tags: [], source: { source_name: "Physik.pdf" } },
];

describe("user interface shell in Chromium", () => {
  let browser: Browser;
  let server: PageServer;
  let backend: DevBackend;

  beforeAll(async () => {
    server = await servePageBuild();
    [browser, backend] = await Promise.all([launchChromium(), startDevBackend("e2e-token", [server.url.replace(/\/$/, "")])]);
    const committed = await fetch(`http://127.0.0.1:${backend.port}/commit`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Sorterra-Token": backend.token },
      body: JSON.stringify({ units }),
    });
    expect(committed.ok).toBe(true);
    mkdirSync(artifactFolder, { recursive: true });
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
    await backend?.stop();
  });

  async function openPage(scheme: "dark" | "light"): Promise<{ context: BrowserContext; page: Page }> {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, colorScheme: scheme });
    const initial: FakeHostState = {
      store: { connection: { mode: "local", email: "", localDirectPort: backend.port, localTunnelPort: 18800 } },
      savedFile: null,
      credential: null,
    };
    await context.addInitScript(fakeBridgeScript(initial));
    const page = await context.newPage();
    await page.goto(server.url);
    return { context, page };
  }

  const shot = (page: Page, name: string) => page.screenshot({ path: join(artifactFolder, `${name}.png`) });

  // Controls that a screen reader could not name.
  const unnamedControls = (page: Page) =>
    page.evaluate(() =>
      [...document.querySelectorAll<HTMLElement>("button, input, select, textarea, [role=button]")]
        .filter((element) => {
          const labelled = "labels" in element && (element as HTMLInputElement).labels?.length;
          const named =
            element.getAttribute("aria-label") ||
            element.getAttribute("aria-labelledby") ||
            element.getAttribute("title") ||
            (element.textContent ?? "").trim();
          return !labelled && !named && (element as HTMLInputElement).type !== "hidden" && element.offsetParent !== null;
        })
        .map((element) => element.outerHTML.slice(0, 80)),
    );

  for (const scheme of ["dark", "light"] as const) {
    it(`walks from sign-in to sign-out (${scheme})`, async () => {
      const { context, page } = await openPage(scheme);
      try {
        // Login view: the button waits for both fields.
        const signIn = page.getByRole("button", { name: "Anmelden" });
        await expect.poll(() => signIn.isDisabled()).toBe(true);
        await shot(page, `shell-${scheme}-login`);
        expect(await unnamedControls(page)).toEqual([]);
        // Signed in with the keyboard alone: Tab through the form past the port,
        // Enter submits.
        await page.getByLabel("Modus").focus();
        await page.keyboard.press("Tab");
        await page.keyboard.press("Tab");
        await page.keyboard.type("  anna@example.com ");
        await page.keyboard.press("Tab");
        await page.keyboard.type(backend.token);
        await page.keyboard.press("Enter");

        // Overview: greeting, figures and system status from sorterra-dev.
        await page.getByText("Willkommen, anna 👋").waitFor();
        await page.getByText("verbunden").waitFor();
        await page.getByText("System-Status").waitFor();
        const figures = await page.evaluate(() =>
          [...document.querySelectorAll("main *")].map((e) => e.textContent ?? "").filter((t) => /^\d+$/.test(t)),
        );
        expect(figures.slice(0, 2)).toEqual(["3", "2"]);
        await expect.poll(() => page.getByText("Backend erreichbar").count()).toBe(1);
        await shot(page, `shell-${scheme}-overview`);
        expect(await unnamedControls(page)).toEqual([]);
        const state: FakeHostState = await page.evaluate(fakeHostStateScript);
        expect(state.credential).toBe(backend.token);
        expect(state.savedFile).toMatchObject({ connection: { email: "anna@example.com", mode: "local" } });
        expect(JSON.stringify(state.savedFile)).not.toContain(backend.token);

        // The views, one at a time.
        for (const [item, title] of [
          ["Wissen einspielen", "Wissen einspielen"],
          ["Wissensdatenbank", "Wissensdatenbank"],
          ["Frag dein Wissen", "Frag dein Wissen"],
          ["Verbindung", "Verbindung"],
        ] as const) {
          await page.getByRole("button", { name: item, exact: true }).click();
          await page.getByRole("heading", { name: title, exact: true }).waitFor();
        }

        // Connection view: beta shows the tunnel hint and is stored at once.
        await page.getByLabel("Modus").selectOption("beta");
        await page.getByText("ssh -N -L 18800:127.0.0.1:8800 beta").waitFor();
        await page.getByText("gespeichert ✓").waitFor();
        await shot(page, `shell-${scheme}-connection-beta`);
        await page.getByRole("button", { name: "Verbindung testen" }).click();
        await page.getByText(/^Fehler: /).first().waitFor();
        await page.getByLabel("Modus").selectOption("local");
        await expect.poll(() => page.getByText("ssh -N -L").count()).toBe(0);
        await page.getByRole("button", { name: "Verbindung testen" }).click();
        await page.getByText(/^OK · /).first().waitFor();
        await shot(page, `shell-${scheme}-connection-ok`);
        expect(await unnamedControls(page)).toEqual([]);
        const token = page.getByLabel("Sorterra-Token (X-Sorterra-Token)");
        await token.fill("");
        await token.pressSequentially("neu");
        await expect.poll(async () => (await page.evaluate<FakeHostState>(fakeHostStateScript)).credential).toBe("neu");

        // Sign out: the login view shows the stored e-mail, the token is gone.
        await page.getByRole("button", { name: "Abmelden" }).click();
        await expect.poll(() => page.getByLabel("E-Mail").inputValue()).toBe("anna@example.com");
        expect(await page.getByLabel("Drag-&-Drop-Passwort").inputValue()).toBe("");
        expect((await page.evaluate<FakeHostState>(fakeHostStateScript)).credential).toBeNull();

        // The theme follows the system's scheme.
        const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        expect(background).toBe(scheme === "dark" ? "rgb(11, 19, 32)" : "rgb(246, 248, 253)");
      } finally {
        await context.close();
      }
    });
  }
});

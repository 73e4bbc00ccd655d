// Signing in through the login view of the real window, as a user does.
import type { RunningApp } from "./app";

// The login view once the page's script has taken it over: the build draws it into
// the page, and what is typed before the takeover would be the parser's fields'.
export const LOGIN_FIELD = "#root[data-running] input[type=email]";

export async function signInThroughLoginView(app: RunningApp, email: string, token: string): Promise<void> {
  const { session } = app;
  await session.waitFor(LOGIN_FIELD);
  await session.type(await session.find("input[type=email]"), email);
  await session.type(await session.find("input[type=password]"), token);
  await session.click(await session.find("button[type=submit]"));
  await session.waitForText("System-Status");
}

// Clicks the first button whose text is exactly `label` (sidebar entries, actions).
export async function clickButton(app: RunningApp, label: string): Promise<void> {
  const clicked = await app.session.execute<boolean>(
    `const button = [...document.querySelectorAll('button, [role=button]')]
       .find((element) => element.textContent.trim() === arguments[0] && !element.disabled);
     button?.click();
     return Boolean(button);`,
    label,
  );
  if (!clicked) throw new Error(`no enabled button "${label}"`);
}

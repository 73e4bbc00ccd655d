// The token item in the session's Secret Service, as the application keeps it.
import { execFileSync } from "node:child_process";

const ITEM = ["service", "com.orvalen.studio", "account", "token"];

/** The stored token, or "" when there is none. */
export function storedToken(env: NodeJS.ProcessEnv = process.env): string {
  try {
    return execFileSync("secret-tool", ["lookup", ...ITEM], { encoding: "utf8", env });
  } catch {
    return "";
  }
}

export function storeToken(token: string, env: NodeJS.ProcessEnv = process.env): void {
  execFileSync("secret-tool", ["store", "--label=Orvalen Studio", ...ITEM], { input: token, env });
}

// A token left by another suite of the same session would sign the next one in.
export function clearStoredToken(env: NodeJS.ProcessEnv = process.env): void {
  try {
    execFileSync("secret-tool", ["clear", ...ITEM], { env });
  } catch {
    // Nothing was stored (clear fails then).
  }
}

// The tunnel script that the Windows installers put beside the program opens the
// same forward as the ssh command of the Linux hint: its ssh call is read out of the
// script, its parameter filled in, and the arguments compared.
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { defaultSettings } from "@client/settings";
import { tunnelCommand } from "./connection-texts";

const here = dirname(fileURLToPath(import.meta.url));
const script = readFileSync(resolve(here, "../../../packaging/windows/tunnel-beta.ps1"), "utf8");

// The words of a PowerShell argument list: bare or in double quotes, with
// "${Name}" and "$Name" inside quotes replaced by the parameter's value.
function words(line: string, parameters: Record<string, string>): string[] {
  const expand = (text: string) =>
    text.replace(/\$\{(\w+)\}|\$(\w+)/g, (_match, braced: string | undefined, bare: string | undefined) => {
      const name = braced ?? bare!;
      if (!(name in parameters)) throw new Error("unbekannter Parameter " + name);
      return parameters[name];
    });
  return [...line.matchAll(/"([^"]*)"|(\S+)/g)].map(([, quoted, bare]) => (quoted !== undefined ? expand(quoted) : bare));
}

function sshCall(): string {
  const calls = script.split(/\r?\n/).filter((line) => /^\s*& \$ssh\b/.test(line));
  expect(calls).toHaveLength(1);
  return calls[0].trim().slice("& $ssh".length);
}

function defaultLocalPort(): number {
  const match = /\[int\]\$LocalPort\s*=\s*(\d+)/.exec(script);
  expect(match).not.toBeNull();
  return Number(match![1]);
}

describe("the Windows tunnel script", () => {
  it("defaults to the tunnel port of the settings", () => {
    expect(defaultLocalPort()).toBe(defaultSettings().localTunnelPort);
  });

  it.each([defaultSettings().localTunnelPort, 2222])("calls ssh with the Linux hint's arguments for port %i", (port) => {
    const [program, ...hintArguments] = tunnelCommand(port).split(" ");
    expect(program).toBe("ssh");
    expect(words(sshCall(), { LocalPort: String(port) })).toEqual(hintArguments);
  });

  it("uses Windows' own OpenSSH client and starts with a byte-order mark for its umlauts", () => {
    expect(script).toMatch(/OpenSSH\\ssh\.exe/);
    expect(script.charCodeAt(0)).toBe(0xfeff);
  });
});

// The desktop's default program for web and mail addresses, in a suite's own folders:
// whatever the application hands to the desktop (GIO's default handler for the
// address's scheme) is written down instead of opened.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const SCHEMES = ["http", "https", "mailto"];

// For the home of isolatedEnvironment(); returns the addresses handed over so far, and
// the arguments given with them, a line each.
// `alsoFor`: further content types it stands in for ("inode/directory": folders).
// `name`: the program's file name, for one the application knows by name ("evince").
export function installRecordingOpener(home: string, alsoFor: string[] = [], name = "recording-opener"): () => string[] {
  const record = join(home, "opened");
  const program = join(home, name);
  writeFileSync(program, `#!/bin/sh\nprintf '%s\\n' "$@" >>"${record}"\n`);
  chmodSync(program, 0o755);

  const applications = join(home, "data", "applications");
  mkdirSync(applications, { recursive: true });
  const types = [...SCHEMES.map((scheme) => `x-scheme-handler/${scheme}`), ...alsoFor];
  writeFileSync(
    join(applications, "recording-opener.desktop"),
    ["[Desktop Entry]", "Type=Application", "Name=Aufzeichnung", `Exec=${program} %u`, `MimeType=${types.join(";")};`, ""].join("\n"),
  );
  mkdirSync(join(home, "config"), { recursive: true });
  writeFileSync(
    join(home, "config", "mimeapps.list"),
    ["[Default Applications]", ...types.map((type) => `${type}=recording-opener.desktop`), ""].join("\n"),
  );
  return () => (existsSync(record) ? readFileSync(record, "utf8").split("\n").filter(Boolean) : []);
}

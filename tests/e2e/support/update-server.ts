// Plays the update server for the application's test variant: HTTPS on the port and
// with the certificate that its build made (build/update-test), packages signed with
// the test signing key of the same build.
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:https";
import type { IncomingMessage, ServerResponse } from "node:http";
import { join } from "node:path";
import { buildFolder } from "./build-folder";

const updateTestFolder = join(buildFolder, "update-test");

interface TestServerSettings {
  port: number;
  endpoint: string;
}

export function updateServerSettings(): TestServerSettings {
  return JSON.parse(readFileSync(join(updateTestFolder, "server.json"), "utf8")) as TestServerSettings;
}

export type UpdateRoute = (request: IncomingMessage, response: ServerResponse) => void;

export interface UpdateServer {
  /** An address on this server. */
  url(path: string): string;
  /** The paths asked for, in order. */
  requests: string[];
  close(): Promise<void>;
}

// Serves `routes` by path; anything else is 404.
export async function startUpdateServer(routes: Record<string, UpdateRoute>): Promise<UpdateServer> {
  const { port } = updateServerSettings();
  const requests: string[] = [];
  const server: Server = createServer(
    {
      key: readFileSync(join(updateTestFolder, "server.key")),
      cert: readFileSync(join(updateTestFolder, "server.pem")),
    },
    (request, response) => {
      const path = request.url ?? "";
      requests.push(path);
      const route = routes[path];
      if (route) return route(request, response);
      response.statusCode = 404;
      response.end();
    },
  );
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  return {
    url: (path) => `https://127.0.0.1:${port}${path}`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

// A small Debian package of the given version, made by dpkg-deb in `folder`.
export function buildDebianPackage(folder: string, version: string): string {
  const root = join(folder, "package");
  mkdirSync(join(root, "DEBIAN"), { recursive: true });
  mkdirSync(join(root, "usr", "share", "doc", "orvalen-studio"), { recursive: true });
  writeFileSync(
    join(root, "DEBIAN", "control"),
    [
      "Package: orvalen-studio",
      `Version: ${version}`,
      "Architecture: amd64",
      "Maintainer: Orvalen <dev@orvalen.de>",
      "Description: Orvalen Studio — Video wird Wissen (Testpaket)",
      "",
    ].join("\n"),
  );
  writeFileSync(join(root, "usr", "share", "doc", "orvalen-studio", "LIESMICH"), `Orvalen Studio ${version}\n`);
  const output = join(folder, `orvalen-studio_${version}_amd64.deb`);
  execFileSync("dpkg-deb", ["--root-owner-group", "--build", root, output], { stdio: "ignore" });
  return output;
}

// The manifest form of a signature: base64 of the minisign signature file, made with
// the build's test key; its trusted comment states the release's version and kind, the
// program and the architecture.
export function signWithTestKey(file: string, version: string, kind = "deb"): string {
  const signature = `${file}.minisig`;
  const comment = `version:${version} kind:${kind} app:com.orvalen.studio arch:x86_64`;
  execFileSync(
    "minisign",
    ["-S", "-s", join(updateTestFolder, "minisign.key"), "-m", file, "-x", signature, "-t", comment],
    { stdio: "ignore" },
  );
  return readFileSync(signature).toString("base64");
}

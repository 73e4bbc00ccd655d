// Where the programs under test and the test artifacts live. Kept apart from app.ts
// so that the support modules app.ts itself uses can name these without a cycle.
import { join, resolve } from "node:path";

export const repositoryRoot = resolve(new URL("../../..", import.meta.url).pathname);
// The build whose programs the suites run: build/, or the folder ORVALEN_BUILD_DIR names.
export const buildFolder = resolve(repositoryRoot, process.env.ORVALEN_BUILD_DIR ?? "build");
// The application's test variant: its updater asks only a server on this machine
// (support/update-server.ts), never the real update server.
export const applicationBinary = join(buildFolder, "orvalen-studio-test");
export const artifactFolder = join(buildFolder, "e2e-artifacts");

import { defineConfig } from "vitest/config";
import { pageAliases } from "../../page-aliases.mjs";

// The upload benchmark drives the real window, so it runs under the e2e support code.
export default defineConfig({
  resolve: { alias: pageAliases },
  test: {
    root: new URL("../..", import.meta.url).pathname,
    include: ["bench/upload/measure-upload.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 120_000,
  },
});

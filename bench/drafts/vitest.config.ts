import { defineConfig } from "vitest/config";
import { pageAliases } from "../../page-aliases.mjs";

// The drafts benchmark drives the real window through WebKitWebDriver, with the e2e support code.
export default defineConfig({
  resolve: { alias: pageAliases },
  test: {
    root: new URL("../..", import.meta.url).pathname,
    include: ["bench/drafts/measure-drafts.ts"],
    environment: "node",
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
  },
});

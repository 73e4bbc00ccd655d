import { defineConfig } from "vitest/config";
import { pageAliases } from "../../page-aliases.mjs";

// Narrowing in the real window drives it through WebKitWebDriver, with the e2e support code.
export default defineConfig({
  resolve: { alias: pageAliases },
  test: {
    root: new URL("../..", import.meta.url).pathname,
    include: ["bench/kb-narrowing/webkit.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 120_000,
  },
});

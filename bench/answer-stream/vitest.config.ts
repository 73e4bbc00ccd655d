import { defineConfig } from "vitest/config";
import { pageAliases } from "../../page-aliases.mjs";

// A streamed answer in the real window drives it through WebKitWebDriver, with the e2e support code.
export default defineConfig({
  resolve: { alias: pageAliases },
  test: {
    root: new URL("../..", import.meta.url).pathname,
    include: ["bench/answer-stream/webkit.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 120_000,
  },
});

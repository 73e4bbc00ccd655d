import { defineConfig } from "vitest/config";
import { pageAliases } from "../../page-aliases.mjs";

// The suites that drive real processes: the application window through
// WebKitWebDriver, and the page in Chromium. They run one file at a time.
export default defineConfig({
  resolve: { alias: pageAliases },
  test: {
    root: new URL("../..", import.meta.url).pathname,
    include: ["tests/e2e/**/*.e2e.test.ts"],
    environment: "node",
    testTimeout: 120_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});

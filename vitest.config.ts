import { defineConfig, mergeConfig } from "vitest/config";
import viteConfig from "./vite.config.ts";

export default mergeConfig(
  viteConfig,
  defineConfig({
    root: ".",
    test: {
      root: ".",
      environment: "jsdom",
      include: ["client/**/*.test.ts", "ui/**/*.test.{ts,tsx}", "src/**/*.test.ts", "bench/**/*.test.ts", "tests/host-contract/**/*.test.ts"],
      setupFiles: ["./ui/test-support/setup.ts"],
      // Rendering hundreds of cards in jsdom takes seconds on a busy two-core machine;
      // the default of 5 s made such tests fail for load, not for a fault.
      testTimeout: 20_000,
    },
  }),
);

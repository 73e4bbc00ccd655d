import { defineConfig, mergeConfig } from "vitest/config";
import viteConfig from "./vite.config.ts";

export default mergeConfig(
  viteConfig,
  defineConfig({
    root: ".",
    test: {
      root: ".",
      environment: "jsdom",
      include: ["client/**/*.test.ts", "ui/**/*.test.{ts,tsx}", "src/**/*.test.ts"],
      setupFiles: ["./ui/test-setup.ts"],
    },
  }),
);

import { defineConfig, mergeConfig } from "vitest/config";
import viteConfig from "./vite.config";

export default mergeConfig(
  viteConfig,
  defineConfig({
    root: ".",
    test: {
      root: ".",
      environment: "jsdom",
      include: ["client/**/*.test.ts", "ui/**/*.test.{ts,tsx}"],
      setupFiles: ["./ui/test-setup.ts"],
    },
  }),
);

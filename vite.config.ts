import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import { pageAliases } from "./page-aliases.mjs";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The not-found page is plain HTML, emitted untouched under both names that the
// host serves it by; identical bytes are stored once in the embedded table.
function notFoundPage(): Plugin {
  return {
    name: "orvalen-not-found-page",
    apply: "build",
    generateBundle() {
      const source = readFileSync(here("./ui/app/not-found.html"), "utf8");
      for (const fileName of ["404.html", "404/index.html"]) {
        this.emitFile({ type: "asset", fileName, source });
      }
    },
  };
}

export default defineConfig({
  root: here("./ui"),
  base: "/",
  plugins: [react(), notFoundPage()],
  resolve: { alias: pageAliases },
  define: {
    __STUDIO_DEFAULT_TOKEN__: JSON.stringify(process.env.STUDIO_DEFAULT_TOKEN ?? ""),
  },
  build: {
    outDir: here("./out"),
    emptyOutDir: true,
    assetsDir: "static",
    modulePreload: { polyfill: false },
    target: "es2022",
  },
  server: {
    port: 3400,
    strictPort: true,
    fs: { allow: [here(".")] },
  },
});

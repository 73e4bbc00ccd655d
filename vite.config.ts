import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { build, defineConfig, type Plugin } from "vite";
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

const pageDefines = {
  __STUDIO_DEFAULT_TOKEN__: JSON.stringify(process.env.STUDIO_DEFAULT_TOKEN ?? ""),
};

// Draws the first view into index.html once the page is built, so that the window
// paints it before the page's script has run: the same components, rendered to
// markup in Node by a build of their own, with the page's class names.
function firstViewDrawn(): Plugin {
  let outDir = "";
  return {
    name: "orvalen-first-view",
    apply: "build",
    configResolved(config) {
      outDir = config.build.outDir;
    },
    async closeBundle() {
      const folder = mkdtempSync(join(tmpdir(), "orvalen-first-view-"));
      try {
        await build({
          configFile: false,
          root: here("./ui"),
          logLevel: "warn",
          plugins: [react()],
          resolve: { alias: pageAliases },
          define: pageDefines,
          ssr: { noExternal: true },
          build: { ssr: here("./ui/app/first-view-markup.tsx"), outDir: folder, emptyOutDir: true },
        });
        const drawn = (await import(pathToFileURL(join(folder, "first-view-markup.js")).href)) as {
          firstViewMarkup: () => string;
        };
        const page = join(outDir, "index.html");
        const html = readFileSync(page, "utf8");
        const empty = '<div id="root"></div>';
        if (!html.includes(empty)) throw new Error(`${page} has no empty ${empty} to draw the first view into`);
        writeFileSync(page, html.replace(empty, `<div id="root">${drawn.firstViewMarkup()}</div>`));
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    },
  };
}

export default defineConfig({
  root: here("./ui"),
  base: "/",
  plugins: [react(), notFoundPage(), firstViewDrawn()],
  resolve: { alias: pageAliases },
  define: pageDefines,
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

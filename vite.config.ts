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

// A script of the page's own, built alone into one minified function to be inlined.
async function inlineScript(entry: string, outDir: string): Promise<string> {
  await build({
    configFile: false,
    root: here("./ui"),
    logLevel: "warn",
    resolve: { alias: pageAliases },
    define: pageDefines,
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      lib: { entry, formats: ["iife"], name: "orvalenInline", fileName: () => "inline.js" },
    },
  });
  const script = readFileSync(join(outDir, "inline.js"), "utf8").trim();
  if (/<\/script/i.test(script)) throw new Error(`${entry} would end its own script element`);
  return script;
}

// Draws the first views into index.html once the page is built, so that the window
// paints one before the page's script has run: the same components, rendered to
// markup in Node by a build of their own, with the page's class names. The login view
// stands in the root; the layout of a signed-in user waits in a template; the script
// that fills in and puts in place the one the stored settings lead to follows them,
// so that it runs before the first paint (ui/app/first-view-fill.ts); the page's own
// script is asked for after that paint (first-view-load.ts). At the top, the script
// that asks for the stored settings while the page is parsed.
function firstViewsDrawn(): Plugin {
  let outDir = "";
  return {
    name: "orvalen-first-views",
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
          build: { ssr: here("./ui/app/first-view-markup.tsx"), outDir: join(folder, "markup"), emptyOutDir: true },
        });
        const [read, fill, load] = await Promise.all(
          ["first-view-read", "first-view-fill-run", "first-view-load"].map((name) =>
            inlineScript(here(`./ui/app/${name}.ts`), join(folder, name)),
          ),
        );
        const drawn = (await import(pathToFileURL(join(folder, "markup", "first-view-markup.js")).href)) as {
          loginMarkup: () => string;
          layoutMarkup: () => string;
          LAYOUT_TEMPLATE_ID: string;
        };
        const page = join(outDir, "index.html");
        const built = readFileSync(page, "utf8");
        // The page's own script, which the last inline script asks for after the first paint.
        const code = /<script type="module" crossorigin src="([^"]+)"><\/script>\s*/.exec(built);
        if (!code) throw new Error(`${page} has no module script to load after the first paint`);
        const html = built.replace(code[0], "");
        const empty = '<div id="root"></div>';
        const title = "</title>";
        if (!html.includes(empty)) throw new Error(`${page} has no empty ${empty} to draw the first views into`);
        if (!html.includes(title)) throw new Error(`${page} has no ${title} to put the first reading after`);
        const views =
          `<div id="root">${drawn.loginMarkup()}</div>` +
          `<template id="${drawn.LAYOUT_TEMPLATE_ID}">${drawn.layoutMarkup()}</template>` +
          `<script>${fill}</script>` +
          `<script data-code="${code[1]}">${load}</script>`;
        writeFileSync(page, html.replace(title, `${title}\n    <script>${read}</script>`).replace(empty, views));
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    },
  };
}

export default defineConfig({
  root: here("./ui"),
  base: "/",
  plugins: [react(), notFoundPage(), firstViewsDrawn()],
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

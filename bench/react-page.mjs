// Builds one benchmark or test page (a React entry) into a single script and its
// style, as the product's own build would compile it.
import { readFile, readdir } from "node:fs/promises";
import { join } from "node:path";
import react from "@vitejs/plugin-react";
import { build } from "vite";
import { pageAliases } from "../page-aliases.mjs";

export async function bundleReactPage(entry, name, outDir) {
  // The React plugin picks its JSX runtime by NODE_ENV, which a test runner sets to "test".
  const environment = process.env.NODE_ENV;
  process.env.NODE_ENV = "production";
  try {
    await build({
      configFile: false,
      logLevel: "warn",
      plugins: [react()],
      resolve: { alias: pageAliases },
      define: { "process.env.NODE_ENV": JSON.stringify("production") },
      build: {
        outDir,
        emptyOutDir: true,
        target: "es2022",
        lib: { entry, name, formats: ["iife"], fileName: () => "page.js" },
      },
    });
  } finally {
    if (environment === undefined) delete process.env.NODE_ENV;
    else process.env.NODE_ENV = environment;
  }
  const files = await readdir(outDir);
  const css = files.find((file) => file.endsWith(".css"));
  return {
    script: await readFile(join(outDir, "page.js"), "utf8"),
    style: css ? await readFile(join(outDir, css), "utf8") : "",
  };
}

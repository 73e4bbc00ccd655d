// The import aliases of the page's two source trees, shared by every build of it
// (the product build, the test runners and the benchmark pages) and mirrored by the
// `paths` of tsconfig.json.
import { fileURLToPath } from "node:url";

export const pageAliases = {
  "@client": fileURLToPath(new URL("./client", import.meta.url)),
  "@ui": fileURLToPath(new URL("./ui", import.meta.url)),
};

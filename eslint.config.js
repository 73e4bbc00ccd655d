// The page's lint: typescript-eslint's type-aware recommendations, React's hook rules,
// and the import direction of the page: views → components → client, layout →
// components/client, the app over all of them, client never into ui.
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

// One rule entry per folder: flat config replaces a rule's options rather than merging them.
// Same-folder imports stay relative, so a view reaching @ui/views/ reaches another view.
const UPWARDS = ["^\\.\\./", "Import across folders through @client/ or @ui/."];

function importsBarred(...barred) {
  const patterns = barred.map(([regex, message]) => ({ regex, message }));
  return { "no-restricted-imports": ["error", { patterns }] };
}

const NO_UI = ["^@ui/", "The client core knows nothing of the user interface."];
const NO_APP = ["^@ui/app/", "Only the app sits above the layout and the views."];
const NO_LAYOUT = ["^@ui/layout/", "The layout receives the views; nothing below it imports it."];
const NO_VIEWS = ["^@ui/views/", "A view is used only by the app; share its pieces through ui/components."];
const NO_HOST = ["^@client/host/", "The user interface reaches the host through the client core."];
const NO_TEST_SUPPORT = ["^@(client|ui)/test-support/", "Only tests use the helpers of the tests."];

// A folder's import rules: its product files may not reach the tests' helpers, its
// tests (and the helpers themselves) may.
function layer(folder, ...barred) {
  return [
    { files: [`${folder}/**`], rules: importsBarred(...barred, NO_TEST_SUPPORT) },
    { files: [`${folder}/**/*.test.{ts,tsx}`, `${folder}/**/test-support/**`], rules: importsBarred(...barred) },
  ];
}

export default tseslint.config(
  { ignores: ["node_modules/", "out/", "build*/"] },
  ...tseslint.configs.recommendedTypeChecked,
  {
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    rules: {
      // `async` marks a promise-returning interface even where a fake has nothing to await.
      "@typescript-eslint/require-await": "off",
      // React ignores what a handler returns; each async handler catches its own failures.
      "@typescript-eslint/no-misused-promises": ["error", { checksVoidReturn: { attributes: false } }],
      // Leaving out one member by destructuring the rest is how a record drops a field.
      "@typescript-eslint/no-unused-vars": ["error", { ignoreRestSiblings: true }],
    },
  },
  // Configuration files in plain JavaScript; the host's injected page scripts are
  // type-checked from their JSDoc like the page's TypeScript.
  {
    files: ["**/*.{js,mjs}"],
    ignores: ["src/shell/page_scripts/**"],
    ...tseslint.configs.disableTypeChecked,
  },
  {
    files: ["ui/**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    // The two classic hook rules; the compiler-oriented ones of the recommended set
    // judge patterns (refs read in render for timing) this page uses on purpose.
    rules: { "react-hooks/rules-of-hooks": "error", "react-hooks/exhaustive-deps": "error" },
  },
  // The injected scripts read what JSON.parse gives (`any`) and check each member at
  // run time before using it; their suites run them from their text, as the window does.
  { files: ["src/shell/page_scripts/*.js"], rules: { "@typescript-eslint/no-unsafe-assignment": "off" } },
  {
    files: ["src/shell/page_scripts/*.test.ts"],
    rules: { "@typescript-eslint/no-implied-eval": "off", "@typescript-eslint/no-unsafe-call": "off" },
  },
  // The host's bridge rejects a command with its plain text, as the command contract
  // says; the bridge script and the stand-ins of the host speak for it. Everything else
  // throws and rejects with errors (ClientFailure on the page).
  {
    files: ["src/shell/page_scripts/*.js", "client/test-support/fake-host.ts", "**/*.test.{ts,tsx}"],
    rules: { "@typescript-eslint/only-throw-error": "off", "@typescript-eslint/prefer-promise-reject-errors": "off" },
  },
  ...layer("client", UPWARDS, NO_UI),
  // The bridge's services sit beside it and reach it as their parent folder.
  ...layer("client/host/services", NO_UI, ["^\\.\\./(?!bridge$)", "Only the bridge is imported upwards."]),
  ...layer("ui/components", UPWARDS, NO_HOST, NO_APP, NO_LAYOUT, NO_VIEWS),
  ...layer("ui/layout", UPWARDS, NO_HOST, NO_APP, NO_VIEWS),
  ...layer("ui/views", UPWARDS, NO_HOST, NO_APP, NO_LAYOUT, NO_VIEWS),
  ...layer("ui/app", UPWARDS, NO_HOST),
  { files: ["ui/*.{ts,tsx}"], rules: importsBarred(UPWARDS, NO_HOST, NO_TEST_SUPPORT) },
  // The views' tests' helpers serve the tests of every layer.
  { files: ["ui/test-support/**"], rules: importsBarred(UPWARDS) },
);

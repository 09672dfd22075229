import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import { readdirSync } from "node:fs";

// confirm() in the desktop host, the page's useConfirm and the dialog module's confirm and ask all
// answer a Promise, which is truthy before the user has answered: `if (confirm("Void?"))` would
// go ahead at once. A call must be awaited, returned, chained with then/catch/finally, or
// explicitly dropped with `void`.
const CONFIRM_NAMES = new Set(["confirm", "ask"]);
const awaitConfirm = {
  meta: {
    type: "problem",
    docs: { description: "A confirm or ask answers a Promise: await it before reading the answer" },
    messages: {
      unawaited: "`{{name}}(...)` answers a Promise, not a yes or no: await it before using the answer.",
    },
    schema: [],
  },
  create(context) {
    const calleeName = (callee) => {
      if (callee.type === "Identifier") return callee.name;
      if (callee.type === "MemberExpression" && !callee.computed && callee.property.type === "Identifier") {
        return callee.property.name;
      }
      return undefined;
    };
    const waitedFor = (call) => {
      let node = call;
      let parent = node.parent;
      while (["ChainExpression", "TSNonNullExpression", "TSAsExpression"].includes(parent.type)) {
        node = parent;
        parent = parent.parent;
      }
      if (parent.type === "AwaitExpression" || parent.type === "ReturnStatement") return true;
      if (parent.type === "ArrowFunctionExpression" && parent.body === node) return true;
      if (parent.type === "UnaryExpression" && parent.operator === "void") return true;
      return (
        parent.type === "MemberExpression" &&
        parent.object === node &&
        !parent.computed &&
        ["then", "catch", "finally"].includes(parent.property.name)
      );
    };
    return {
      CallExpression(call) {
        const name = calleeName(call.callee);
        if (name && CONFIRM_NAMES.has(name) && !waitedFor(call)) {
          context.report({ node: call, messageId: "unawaited", data: { name } });
        }
      },
    };
  },
};

// The page's folders form layers, each importing only the layers before it:
// engine → model → host → data, vault → shell (the kit) → features → app.
// Every other folder of web/ is a feature folder, read from disk so that a new one is held too.
const LAYERS = ["engine", "model", "host", "data", "vault", "shell", "app"];
const NOT_CODE = ["assets"];
const FEATURES = readdirSync(new URL("./web", import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && ![...LAYERS, ...NOT_CODE].includes(entry.name))
  .map((entry) => entry.name)
  .sort();

const importsFrom = (specifier, folders) =>
  specifier
    .split("/")
    .slice(0, -1)
    .some((part) => folders.includes(part));
const layerMessage = (folder, allowed) =>
  `web/${folder} may import only ${allowed}: move the shared piece down a layer instead.`;

// `import("../app/App")` is an import too: no-restricted-imports sees only static ones.
const layerDynamicImport = {
  meta: {
    type: "problem",
    docs: { description: "A dynamic import keeps to the same layers as a static one" },
    schema: [{ type: "object", properties: { forbidden: { type: "array" }, message: { type: "string" } } }],
  },
  create(context) {
    const { forbidden, message } = context.options[0];
    return {
      ImportExpression(node) {
        const source = node.source;
        const specifier =
          source.type === "Literal"
            ? source.value
            : source.type === "TemplateLiteral"
              ? source.quasis.map((part) => part.value.cooked).join("*")
              : undefined;
        if (typeof specifier === "string" && importsFrom(specifier, forbidden)) {
          context.report({ node, message });
        }
      },
    };
  },
};

const layerZone = (folder, allowed, forbidden) => ({
  files: [`web/${folder}/**/*.{ts,tsx}`],
  rules: {
    "no-restricted-imports": [
      "error",
      {
        patterns: [
          { group: forbidden.map((name) => `**/${name}/**`), message: layerMessage(folder, allowed) },
        ],
      },
    ],
    "orvelline/layer-dynamic-import": ["error", { forbidden, message: layerMessage(folder, allowed) }],
  },
});
const layerZones = [
  layerZone("engine", "itself", ["model", "host", "data", "vault", "shell", "app", ...FEATURES]),
  layerZone("model", "engine", ["host", "data", "vault", "shell", "app", ...FEATURES]),
  layerZone("host", "engine and model", ["data", "vault", "shell", "app", ...FEATURES]),
  layerZone("vault", "engine, model and host", ["data", "shell", "app", ...FEATURES]),
  layerZone("data", "engine, model, host and vault", ["shell", "app", ...FEATURES]),
  layerZone("shell", "engine and model", ["host", "data", "vault", "app", ...FEATURES]),
  ...FEATURES.map((feature) => layerZone(feature, "the layers below app and other features", ["app"])),
];

// SQL is written in the data layer's repositories only, with bound parameters; anywhere else a
// statement's text is refused. Tests may still set up and read their own rows.
const SQL_TEXT = `/^\\s*(${[
  "SELECT\\s[\\s\\S]*\\bFROM\\s",
  "SELECT\\s+[a-z_*(]",
  "WITH\\s+\\w+\\s+AS\\s",
  "(INSERT|REPLACE)\\s+(OR\\s+[A-Z]+\\s+)?INTO\\s",
  "UPDATE\\s+\\w+\\s+SET\\s",
  "DELETE\\s+FROM\\s",
  "(CREATE|DROP|ALTER)\\s+(TABLE|INDEX|UNIQUE|TRIGGER|VIEW|VIRTUAL)\\s",
  "PRAGMA\\s",
].join("|")})/`;
const SQL_ELSEWHERE = "SQL is written only in web/data repositories: build the statement there and call it.";
const sqlOnlyInData = {
  files: ["web/**/*.{ts,tsx}"],
  ignores: ["web/data/**", "web/vault/**", "web/**/*.test.{ts,tsx}"],
  rules: {
    "no-restricted-syntax": [
      "error",
      { selector: `Literal[value=${SQL_TEXT}]`, message: SQL_ELSEWHERE },
      { selector: `TemplateElement[value.raw=${SQL_TEXT}]`, message: SQL_ELSEWHERE },
    ],
  },
};

export default tseslint.config(
  {
    ignores: [
      "dist/**",
      "build/**",
      "build-release/**",
      "node_modules/**",
      "test-results/**",
      "tests/artifacts/**",
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: {
      "react-hooks": reactHooks,
      orvelline: { rules: { "await-confirm": awaitConfirm, "layer-dynamic-import": layerDynamicImport } },
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "orvelline/await-confirm": "error",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
      eqeqeq: ["error", "always", { null: "ignore" }],
    },
  },
  ...layerZones,
  sqlOnlyInData,
);

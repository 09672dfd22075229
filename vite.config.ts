import { type Plugin, defineConfig, runnerImport } from "vite";
import react from "@vitejs/plugin-react";
import { createElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The browser preview's SQLite engine loads its WebAssembly module from "/sql-wasm.wasm", one of
// the page's own files: served in development, written into dist/ by the build.
function sqlWasmFile(): Plugin {
  const source = () =>
    readFileSync(createRequire(import.meta.url).resolve("sql.js/dist/sql-wasm-browser.wasm"));
  return {
    name: "orvelline-sql-wasm",
    configureServer(server) {
      server.middlewares.use("/sql-wasm.wasm", (_request, response) => {
        response.setHeader("Content-Type", "application/wasm");
        response.end(source());
      });
    },
    generateBundle() {
      this.emitFile({ type: "asset", fileName: "sql-wasm.wasm", source: source() });
    },
  };
}

// The window shows the loading card from its first paint, while the page's script still loads and
// starts (seconds on a slow machine, a blank window without it): the card is drawn into the host
// page's root, and the application's first render replaces it.
function loadingCardInHostPage(): Plugin {
  const root = '<div id="root"></div>';
  return {
    name: "orvelline-loading-card",
    async transformIndexHtml(html) {
      if (!html.includes(root))
        throw new Error(`The host page has no empty ${root} to draw the loading card in`);
      const { module } = await runnerImport<typeof import("./web/shell/feedback/LoadingCard")>(
        here("./web/shell/feedback/LoadingCard.tsx"),
        { configFile: false, logLevel: "warn" },
      );
      const card = renderToStaticMarkup(createElement(module.LoadingCard));
      return html.replace(root, `<div id="root">${card}</div>`);
    },
  };
}

// The host page lives in web/assets; the built page goes to dist/, which the desktop build embeds.
export default defineConfig({
  root: here("./web/assets"),
  publicDir: here("./web/assets/public"),
  base: "/",
  plugins: [react(), tailwindcss(), sqlWasmFile(), loadingCardInHostPage()],
  build: {
    outDir: here("./dist"),
    emptyOutDir: true,
    target: "es2022",
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
  server: { port: 5173, strictPort: true, fs: { allow: [here(".")] } },
  preview: { port: 4173, strictPort: true },
});

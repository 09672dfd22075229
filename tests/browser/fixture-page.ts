// Test pages built from tests/browser/fixtures/<name> and served beside the built page, so they
// load the page's own files (the database engine's module, fonts) from the real preview server.

import type { Page } from "@playwright/test";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".woff2": "font/woff2",
  ".woff": "font/woff",
};

export interface FixturePage {
  open(page: Page, query?: string): Promise<void>;
  remove(): void;
}

export async function buildFixturePage(name: string): Promise<FixturePage> {
  const base = `/__${name}__/`;
  const root = fileURLToPath(new URL(`./fixtures/${name}`, import.meta.url));
  const out = mkdtempSync(join(tmpdir(), `orvelline-${name}-`));
  await build({
    configFile: false,
    root,
    base,
    logLevel: "warn",
    plugins: [react(), tailwindcss()],
    build: { outDir: out, emptyOutDir: true, target: "es2022", assetsInlineLimit: 0 },
  });
  return {
    async open(page, query = "") {
      await page.route(`**${base}**`, async (route) => {
        const path = new URL(route.request().url()).pathname.slice(base.length) || "index.html";
        await route.fulfill({
          body: readFileSync(join(out, path)),
          contentType: CONTENT_TYPES[extname(path)] ?? "application/octet-stream",
        });
      });
      await page.goto(`${base}index.html${query}`);
    },
    remove: () => rmSync(out, { recursive: true, force: true }),
  };
}

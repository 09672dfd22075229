import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { fileURLToPath } from "node:url";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The host page lives in web/assets; the built page goes to dist/, which the desktop build embeds.
export default defineConfig({
  root: here("./web/assets"),
  publicDir: here("./web/assets/public"),
  base: "/",
  plugins: [react(), tailwindcss()],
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

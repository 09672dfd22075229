import { defineConfig } from "@playwright/test";
import { fileURLToPath } from "node:url";

const repo = fileURLToPath(new URL("../..", import.meta.url));
// Several checkouts may run their browser suites side by side, each on its own port.
const port = Number(process.env.ORVELLINE_PREVIEW_PORT ?? 4173);

// The built page in browser-preview mode, driven in Debian's Chromium (never a downloaded browser).
export default defineConfig({
  testDir: ".",
  testMatch: "**/*.spec.ts",
  outputDir: `${repo}/build/test-results/browser-output`,
  fullyParallel: true,
  // The suite shares the machine with builds and other suites: few workers, and limits that hold
  // when a page takes seconds to answer. Waits still end as soon as the page shows its signal.
  workers: 3,
  timeout: 120_000,
  expect: { timeout: 20_000 },
  use: {
    baseURL: `http://127.0.0.1:${port}`,
    launchOptions: {
      executablePath: "/usr/bin/chromium",
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
    },
    viewport: { width: 1360, height: 860 },
  },
  webServer: {
    command: `npx vite preview --host 127.0.0.1 --port ${port} --strictPort`,
    cwd: repo,
    url: `http://127.0.0.1:${port}/`,
    reuseExistingServer: false,
    timeout: 60_000,
  },
});

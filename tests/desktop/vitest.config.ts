import { defineConfig } from "vitest/config";

// Desktop tests drive the real build/orvelline through WebKitWebDriver under Xvfb.
export default defineConfig({
  test: {
    root: new URL(".", import.meta.url).pathname,
    include: ["**/*.test.ts"],
    environment: "node",
    // The program starts and answers slowly on a loaded machine; waits end at the page's signal.
    testTimeout: 180_000,
    hookTimeout: 180_000,
    fileParallelism: false,
  },
});

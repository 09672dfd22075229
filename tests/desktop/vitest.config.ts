import { defineConfig } from "vitest/config";

// Desktop tests drive the real build/orvelline through WebKitWebDriver under Xvfb.
export default defineConfig({
  test: {
    root: new URL(".", import.meta.url).pathname,
    include: ["**/*.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});

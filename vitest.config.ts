import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  test: {
    include: ["web/**/*.test.{ts,tsx}", "tests/harness/**/*.test.ts"],
    environment: "node",
    setupFiles: ["tests/harness/vitest-setup.ts"],
    // Generous: the suite shares the machine with builds and browsers.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    pool: "forks",
  },
});

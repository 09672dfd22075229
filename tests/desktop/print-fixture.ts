// The desktop print tests' bill: the fixture built into one script for WebDriver to run.

import react from "@vitejs/plugin-react";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

/** The script that defines `window.printFixture.mountBill`. */
export async function buildPrintFixtureScript(): Promise<string> {
  const out = mkdtempSync(join(tmpdir(), "orvelline-print-fixture-"));
  try {
    await build({
      configFile: false,
      logLevel: "warn",
      plugins: [react()],
      // Under the test runner the React plugin emits the development JSX runtime, which only
      // React's development build provides.
      define: { "process.env.NODE_ENV": JSON.stringify("development") },
      build: {
        outDir: out,
        emptyOutDir: true,
        target: "es2022",
        lib: {
          entry: fileURLToPath(new URL("./fixtures/print-pages.tsx", import.meta.url)),
          name: "printFixture",
          formats: ["iife"],
          fileName: () => "print-fixture.js",
        },
      },
    });
    return readFileSync(join(out, "print-fixture.js"), "utf8");
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}
